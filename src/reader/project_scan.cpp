#include "reader/project_scan.h"

#include <array>
#include <utility>

#include "reader/directory_walk.h"
#include "reader/element_name.h"
#include "reader/file_reading.h"
#include "reader/step_describer.h"
#include "reader/xml_document.h"

namespace tarnwick {

namespace {

// Folders whose content is never documentation input: build output, version
// control and installed packages. Each is matched as a whole folder name
// between two separators of one kind.
constexpr std::array<std::string_view, 6> kExcludedPathParts{
    "\\target\\", "/target/", "\\.git\\", "/.git/", "\\node_modules\\", "/node_modules/",
};

bool is_excluded_folder_name(std::string_view name) {
    return name == "target" || name == ".git" || name == "node_modules";
}

// Trigger table: the first direct child of a flow that matches a key sets
// the flow's trigger.
struct TriggerRow {
    ElementNameKey key;
    std::string_view label;
};

constexpr std::array kTriggerTable{
    TriggerRow{"scheduler", "Scheduler"},
    TriggerRow{"jms:listener", "JMS Listener"},
    TriggerRow{"http:listener", "HTTP Listener"},
    TriggerRow{"kafka:consume", "Kafka Consumer"},
    TriggerRow{"sqs:receive-message", "Amazon SQS"},
};

constexpr std::string_view kNoTrigger = "Internal Flow";

std::string_view flow_trigger(XmlNode flow) {
    for (XmlNode child = flow.first_child(); child.valid(); child = child.next_sibling()) {
        if (!child.is_element()) continue;
        const ElementName name = element_name(child);
        for (const TriggerRow& row : kTriggerTable) {
            if (row.key.matches(name)) return row.label;
        }
    }
    return kNoTrigger;
}

bool is_config_element(std::string_view local_name) {
    return local_name.find("config") != std::string_view::npos ||
           local_name.find("property") != std::string_view::npos ||
           local_name.find("tls") != std::string_view::npos;
}

MuleConfig read_config(XmlNode element) {
    MuleConfig config;
    config.config_type = element.local_name();
    config.name = element.attribute("name").value_or("Unnamed");
    const std::vector<XmlAttribute> attributes = element.attributes();
    config.attributes.reserve(attributes.size());
    for (const XmlAttribute& attribute : attributes) {
        std::string line;
        line.reserve(attribute.local_name.size() + 3 + attribute.value.size());
        line += attribute.local_name;
        line += " = ";
        line += attribute.value;
        config.attributes.push_back(std::move(line));
    }
    return config;
}

MuleFlow read_flow(XmlNode element, std::string_view file_name, const std::string& project_path) {
    MuleFlow flow;
    flow.name = element.attribute("name").value_or("Unnamed Flow");
    flow.flow_type = element.local_name();
    flow.file_name = file_name;
    StepContext context(project_path);
    describe_steps(element, context);
    flow.steps = std::move(context.steps);
    flow.trigger = flow_trigger(element);
    flow.dependencies = std::move(context.dependencies.names);
    return flow;
}

}  // namespace

bool is_xml_file(const std::string& path) {
    const std::string_view extension = path_extension(path);
    if (extension.size() != 3) return false;
    const auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c); };
    return lower(extension[0]) == 'x' && lower(extension[1]) == 'm' && lower(extension[2]) == 'l';
}

std::vector<std::string> collect_xml_files(const std::string& project_path) {
    std::vector<std::string> files;
    walk_directory(
        project_path,
        [&](const std::string& path_text) {
            for (std::string_view part : kExcludedPathParts) {
                if (path_text.find(part) != std::string::npos) return;
            }
            if (is_xml_file(path_text)) files.push_back(path_text);
        },
        // Everything below these folders is excluded by its path anyway.
        [](std::string_view folder_name) { return !is_excluded_folder_name(folder_name); });
    return files;
}

Result<MuleProject> scan_project(const std::string& project_path) {
    const std::vector<std::string> files = collect_xml_files(project_path);
    if (files.empty()) return Error{"No XML files found"};

    MuleProject project;
    // One file's text and document at a time: each file replaces the one
    // before it, in storage that is kept from file to file.
    std::string text;
    XmlDocument doc;
    for (const std::string& path : files) {
        if (!read_text_file(path, text)) continue;
        if (!XmlDocument::parse(text, doc)) continue;
        const std::string_view file_name = last_path_name(path);

        const std::uint32_t end = doc.node_count();
        for (std::uint32_t i = 0; i < end; ++i) {
            const XmlNode node = doc.node(i);
            if (node.is_element() && is_config_element(node.local_name())) {
                project.configs.push_back(read_config(node));
            }
        }
        for (std::uint32_t i = 0; i < end; ++i) {
            const XmlNode node = doc.node(i);
            if (node.is_element() && (node.local_name() == "flow" || node.local_name() == "sub-flow")) {
                project.flows.push_back(read_flow(node, file_name, project_path));
            }
        }
    }
    return project;
}

}  // namespace tarnwick

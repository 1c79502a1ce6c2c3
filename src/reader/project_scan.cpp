#include "reader/project_scan.h"

#include <array>
#include <new>
#include <utility>

#include "platform/file_system.h"
#include "base/text_utils.h"
#include "reader/element_name.h"
#include "reader/script_steps.h"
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
           local_name.find("property") != std::string_view::npos || local_name.find("tls") != std::string_view::npos;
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

MuleFlow read_flow(XmlNode element, std::string_view file_name, const ScriptResources& resources) {
    MuleFlow flow;
    flow.name = element.attribute("name").value_or("Unnamed Flow");
    flow.flow_type = element.local_name();
    flow.file_name = file_name;
    StepContext context(resources);
    describe_steps(element, context);
    flow.steps = std::move(context.steps);
    flow.trigger = flow_trigger(element);
    flow.dependencies = std::move(context.dependencies.names);
    return flow;
}

}  // namespace

bool is_xml_file(std::string_view path) {
    const std::string_view extension = path_extension(path);
    if (extension.size() != 3) return false;
    const auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c); };
    return lower(extension[0]) == 'x' && lower(extension[1]) == 'm' && lower(extension[2]) == 'l';
}

namespace {

// The path filter and the walk's rules for one entry: whether it is kept as
// an XML file of the project. Folders that everything below is excluded
// from anyway are not entered; the start itself always is.
bool keep_entry(DirectoryWalk& walk, const WalkEntry& entry, std::size_t start_length) {
    // The filter looks at the path's bytes: its texts are ASCII, which the
    // path's UTF-8 text holds exactly where the bytes do.
    for (std::string_view part : kExcludedPathParts) {
        if (entry.path.find(part) != std::string_view::npos) {
            walk.skip_contents();
            return false;
        }
    }
    if (entry.path.size() != start_length && is_excluded_folder_name(entry.name)) walk.skip_contents();
    return is_xml_file(entry.path);
}

// Adds the configurations and flows of one parsed file.
void add_file(const XmlDocument& doc, std::string_view path, const ScriptResources& resources, MuleProject& project) {
    // The name as the documents show it; the path stays as the file system
    // gave it.
    const std::string file_name = utf8_lossy(last_path_name(path));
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
            project.flows.push_back(read_flow(node, file_name, resources));
        }
    }
}

// The scan, reading each XML file as the walk comes to it, while its folder
// is at hand. A shortage of descriptors or memory ends it with an error:
// files must never go missing from the model for want of either.
Result<MuleProject> scan(const std::string& project_path, const RejectionObserver& on_rejected) {
    DirectoryWalk walk(project_path);
    const ScriptResources resources =
        walk.start_folder() != nullptr ? script_resources(*walk.start_folder()) : ScriptResources{};
    MuleProject project;
    bool found = false;
    // One file's document at a time: each file replaces the one before it,
    // in storage that is kept from file to file.
    XmlDocument doc;
    while (const WalkEntry* entry = walk.next()) {
        if (!keep_entry(walk, *entry, project_path.size())) continue;
        found = true;
        XmlRefusal refusal;
        // A folder or a device named like an XML file cannot be read as one.
        if (entry->kind == EntryKind::Folder || entry->kind == EntryKind::Other) {
            refusal.reason = XmlRefusalReason::NotARegularFile;
            if (on_rejected) on_rejected(RejectedFile{entry->path, refusal});
            continue;
        }
        XmlParseOutcome parsed;
        {
            InputFile file = walk.open_file();
            if (is_shortage(file.error())) return Error{shortage_text(file.error())};
            parsed = XmlDocument::parse_file(file, doc, on_rejected ? &refusal : nullptr);
        }
        if (parsed == XmlParseOutcome::OutOfMemory) return Error{std::string(kOutOfMemoryError)};
        if (parsed == XmlParseOutcome::Refused) {
            if (on_rejected) on_rejected(RejectedFile{entry->path, refusal});
            continue;
        }
        add_file(doc, entry->path, resources, project);
        if (resources.shortage != 0) return Error{shortage_text(resources.shortage)};
    }
    if (walk.shortage() != 0) return Error{shortage_text(walk.shortage())};
    if (!found) return Error{std::string(kNoXmlFilesError)};
    return project;
}

}  // namespace

std::vector<std::string> collect_xml_files(const std::string& project_path) {
    std::vector<std::string> files;
    DirectoryWalk walk(project_path);
    while (const WalkEntry* entry = walk.next()) {
        if (keep_entry(walk, *entry, project_path.size())) files.emplace_back(entry->path);
    }
    return files;
}

Result<MuleProject> scan_project(const std::string& project_path, const RejectionObserver& on_rejected) {
    try {
        return scan(project_path, on_rejected);
    } catch (const std::bad_alloc&) {
        return Error{std::string(kOutOfMemoryError)};
    }
}

}  // namespace tarnwick

#include "doc_generator/json_document.h"

#include <exception>
#include <utility>

#include "doc_generator/escaping.h"

namespace tarnwick {

nlohmann::ordered_json serialize_config(const MuleConfig& config) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    object["config_type"] = config.config_type;
    object["name"] = config.name;
    object["attributes"] = config.attributes;
    return object;
}

nlohmann::ordered_json serialize_flow(const MuleFlow& flow) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    object["name"] = flow.name;
    object["flow_type"] = flow.flow_type;
    object["file_name"] = flow.file_name;
    object["trigger"] = flow.trigger;
    object["steps"] = flow.steps;
    object["dependencies"] = flow.dependencies;
    return object;
}

nlohmann::ordered_json serialize_project(const MuleProject& project) {
    nlohmann::ordered_json configs = nlohmann::ordered_json::array();
    for (const MuleConfig& config : project.configs) configs.push_back(serialize_config(config));
    nlohmann::ordered_json flows = nlohmann::ordered_json::array();
    for (const MuleFlow& flow : project.flows) flows.push_back(serialize_flow(flow));
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    object["configs"] = std::move(configs);
    object["flows"] = std::move(flows);
    return object;
}

namespace {

// The document is written straight from the model, in the layout and with
// the escapes of the JSON library's dump(2) (two-space indents, "key": value,
// short escapes for \b \t \n \f \r, lower-case \u00XX for the other control
// characters, solidus and non-ASCII unchanged), without building the
// library's tree first: the tree would copy every text of the model once more
// and its dump decodes every byte. A text that is not valid UTF-8 ends this
// road; the library then gives its own error.

// The document under construction; `valid` turns false at the first text
// that is not valid UTF-8.
struct JsonText {
    std::string& out;
    bool valid = true;

    void indent(std::size_t depth) { out.append(2 * depth, ' '); }

    void string(std::string_view text) {
        if (valid && !append_json_string(out, text)) valid = false;
    }

    // `"key": ` at the given depth, after the line break of the member before.
    void key(std::size_t depth, std::string_view name) {
        indent(depth);
        out += '"';
        out += name;
        out += "\": ";
    }

    void text_member(std::size_t depth, std::string_view name, std::string_view value) {
        key(depth, name);
        string(value);
    }

    // An array of texts whose opening bracket stands at `depth`.
    void text_array(std::size_t depth, const std::vector<std::string>& texts) {
        if (texts.empty()) {
            out += "[]";
            return;
        }
        out += "[\n";
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (i > 0) out += ",\n";
            indent(depth + 1);
            string(texts[i]);
        }
        out += '\n';
        indent(depth);
        out += ']';
    }

    // An array of objects whose opening bracket stands at `depth`; `members`
    // writes the members of one element at depth + 2.
    template <typename T, typename WriteMembers>
    void object_array(std::size_t depth, const std::vector<T>& items, WriteMembers members) {
        if (items.empty()) {
            out += "[]";
            return;
        }
        out += "[\n";
        for (std::size_t i = 0; i < items.size() && valid; ++i) {
            if (i > 0) out += ",\n";
            indent(depth + 1);
            out += "{\n";
            members(items[i], depth + 2);
            out += '\n';
            indent(depth + 1);
            out += '}';
        }
        out += '\n';
        indent(depth);
        out += ']';
    }
};

// The whole document into `out`; false when a text is not valid UTF-8.
bool write_project(const MuleProject& project, std::string& out) {
    out.clear();
    JsonText json{out};
    json.out += "{\n";
    json.key(1, "configs");
    json.object_array(1, project.configs, [&](const MuleConfig& config, std::size_t depth) {
        json.text_member(depth, "config_type", config.config_type);
        json.out += ",\n";
        json.text_member(depth, "name", config.name);
        json.out += ",\n";
        json.key(depth, "attributes");
        json.text_array(depth, config.attributes);
    });
    json.out += ",\n";
    json.key(1, "flows");
    json.object_array(1, project.flows, [&](const MuleFlow& flow, std::size_t depth) {
        json.text_member(depth, "name", flow.name);
        json.out += ",\n";
        json.text_member(depth, "flow_type", flow.flow_type);
        json.out += ",\n";
        json.text_member(depth, "file_name", flow.file_name);
        json.out += ",\n";
        json.text_member(depth, "trigger", flow.trigger);
        json.out += ",\n";
        json.key(depth, "steps");
        json.text_array(depth, flow.steps);
        json.out += ",\n";
        json.key(depth, "dependencies");
        json.text_array(depth, flow.dependencies);
    });
    json.out += "\n}";
    return json.valid;
}

}  // namespace

Status build_json(const MuleProject& project, std::string& out) {
    if (write_project(project, out)) return success();
    try {
        out = serialize_project(project).dump(2);
        return success();
    } catch (const std::exception& error) {
        // Text that is not valid UTF-8 makes the writer fail; the reader never
        // puts such text into the model.
        return Error{error.what()};
    }
}

Result<std::string> build_json(const MuleProject& project) {
    std::string out;
    if (Status built = build_json(project, out); !built) return Error{built.error()};
    return out;
}

}  // namespace tarnwick

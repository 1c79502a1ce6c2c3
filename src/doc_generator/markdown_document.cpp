#include "doc_generator/markdown_document.h"

#include <string_view>

#include "platform/large_buffers.h"

namespace tarnwick {
namespace {

constexpr std::string_view kTitle = "# Mule Application Documentation\n\n";
constexpr std::string_view kFlowHeading = "# Flow: ";
constexpr std::string_view kDependenciesHeading = "## Dependencies\n";
constexpr std::string_view kStepsHeading = "## Steps\n\n";
constexpr std::string_view kListItem = "- ";
constexpr std::string_view kRule = "\n---\n\n";

std::size_t estimated_size(const MuleProject& project) {
    std::size_t size = kTitle.size();
    for (const MuleFlow& flow : project.flows) {
        size += kFlowHeading.size() + flow.name.size() + 2 + kDependenciesHeading.size() + 1 + kStepsHeading.size() +
                kRule.size();
        for (const std::string& dependency : flow.dependencies) size += dependency.size() + 3;
        for (const std::string& step : flow.steps) size += step.size() + 3;
    }
    return size;
}

}  // namespace

std::string build_markdown(const MuleProject& project) {
    std::string text;
    reserve_large(text, estimated_size(project));
    text += kTitle;
    for (const MuleFlow& flow : project.flows) {
        text += kFlowHeading;
        text += flow.name;
        text += "\n\n";
        if (!flow.dependencies.empty()) {
            text += kDependenciesHeading;
            for (const std::string& dependency : flow.dependencies) {
                text += kListItem;
                text += dependency;
                text += '\n';
            }
            text += '\n';
        }
        text += kStepsHeading;
        for (const std::string& step : flow.steps) {
            text += kListItem;
            text += step;
            text += '\n';
        }
        text += kRule;
    }
    return text;
}

}  // namespace tarnwick

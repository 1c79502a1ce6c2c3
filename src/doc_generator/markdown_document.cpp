/*
 * Builds a project's Markdown: a title, then for each flow a heading, a dependency list, its steps
 * and a rule; the one-argument form wraps the in-place one.
 */
#include "doc_generator/markdown_document.h"

#include <string_view>

namespace tarnwick {
namespace {

constexpr std::string_view kTitle = "# Mule Application Documentation\n\n";
constexpr std::string_view kFlowHeading = "# Flow: ";
constexpr std::string_view kDependenciesHeading = "## Dependencies\n";
constexpr std::string_view kStepsHeading = "## Steps\n\n";
constexpr std::string_view kListItem = "- ";
// The leading newline leaves a blank line between the last step item and the rule.
constexpr std::string_view kRule = "\n---\n\n";

}  // namespace

void build_markdown(const MuleProject& project, std::string& text) {
    // Clearing keeps the string's capacity, so a reused buffer needs no fresh allocation.
    text.clear();
    text += kTitle;
    for (const MuleFlow& flow : project.flows) {
        text += kFlowHeading;
        text += flow.name;
        text += "\n\n";
        // With no dependencies the heading is left out; the Steps heading always appears, even
        // when empty.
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
}

std::string build_markdown(const MuleProject& project) {
    std::string text;
    build_markdown(project, text);
    return text;
}

}  // namespace tarnwick

#include "doc_generator/html_report.h"

#include <string_view>

#include "doc_generator/escaping.h"
#include "doc_generator/html_flow_cards.h"
#include "doc_generator/html_page_texts.h"
#include "doc_generator/page_text.h"

namespace tarnwick {
namespace {

constexpr std::string_view kHeadStart =
    "\n\t<!DOCTYPE html>\n\t<html>\n\n\t<head>\n\n\t<meta charset=\"UTF-8\">\n\n\t"
    "<title>Mule Documentation</title>\n\n\t<style>\n\n\t";

// The style sheet, one row per rule, in the order the rules are written.
// Declarations are separated by "; ".
struct StyleRule {
    std::string_view selector;
    std::string_view declarations;
};
constexpr StyleRule kStyleRules[] = {
    {"body",
     "margin:0; font-family:Arial,sans-serif; background:#0f172a; color:white; display:flex; align-items:flex-start; overflow:auto"},
    {"html", "scroll-behavior:smooth"},
    {".sidebar",
     "width:300px; height:100vh; overflow:auto; background:#111827; padding:22px; position:sticky; top:0; align-self:flex-start; border-right:1px solid rgba(255,255,255,0.06); scrollbar-width:thin"},
    {".sidebar h2",
     "margin-top:0; margin-bottom:18px; font-size:18px; color:#f8fafc; border-bottom:1px solid rgba(255,255,255,0.08); padding-bottom:12px"},
    {".sidebar a",
     "display:block; color:#cbd5e1; text-decoration:none; margin-bottom:8px; padding:10px 12px; border-radius:8px; font-size:14px; transition:0.2s ease"},
    {".sidebar a:hover", "background:rgba(255,255,255,0.08); color:white; transform:translateX(2px)"},
    {".sidebar-search",
     "border:none; width:100%; padding:12px 14px; margin-bottom:18px; outline:none; border-radius:10px; background:rgba(255,255,255,0.06); color:white; font-size:14px; border:1px solid rgba(255,255,255,0.08)"},
    {".sidebar-search::placeholder", "color:#94a3b8"},
    {".content", "flex:1; padding:34px; min-width:0"},
    // A card out of view is not laid out (it keeps its size from the last
    // time it was, or a guess until then), so that showing every card again
    // costs little on a large project. The page script lays every card out
    // where a size may have gone out of date (see there).
    {".flow-card",
     "background:#1e293b; border-radius:14px; margin-bottom:24px; border:1px solid rgba(255,255,255,0.06); overflow:hidden; transition:0.2s ease; content-visibility:auto; contain-intrinsic-block-size:auto 1500px"},
    {".cards-in-full .flow-card", "content-visibility:visible"},
    {".flow-summary",
     "cursor:pointer; list-style:none; padding:18px 22px; background:rgba(255,255,255,0.03); user-select:none; transition:0.2s ease"},
    {".flow-summary:hover", "background:rgba(255,255,255,0.05)"},
    {".flow-summary::-webkit-details-marker", "display:none"},
    {".flow-summary::before",
     "content:'\xE2\x96\xB6'; margin-right:12px; color:#60a5fa; display:inline-block; transition:0.2s ease"},
    {".flow-card[open] .flow-summary::before", "transform:rotate(90deg)"},
    {".flow-content", "padding:22px"},
    {".flow-card:hover", "border-color:rgba(96,165,250,0.35); box-shadow:0 8px 24px rgba(0,0,0,0.25)"},
    {".flow-title", "font-size:22px; font-weight:700; color:#f8fafc"},
    {".section-header",
     "font-size:15px; font-weight:600; margin-top:22px; margin-bottom:14px; color:#93c5fd; text-transform:uppercase; letter-spacing:0.5px"},
    {".badge-row", "display:flex; flex-wrap:wrap; gap:10px; margin-top:14px; margin-bottom:18px"},
    {".badge", "padding:7px 12px; border-radius:999px; font-size:12px; font-weight:600; letter-spacing:0.3px"},
    {".badge-flow", "background:rgba(59,130,246,0.15); color:#93c5fd; border:1px solid rgba(59,130,246,0.25)"},
    {".badge-trigger", "background:rgba(16,185,129,0.15); color:#6ee7b7; border:1px solid rgba(16,185,129,0.25)"},
    {".badge-http", "background:rgba(14,165,233,0.15); color:#7dd3fc; border:1px solid rgba(14,165,233,0.25)"},
    {".badge-scheduler", "background:rgba(245,158,11,0.15); color:#fcd34d; border:1px solid rgba(245,158,11,0.25)"},
    {".badge-queue", "background:rgba(236,72,153,0.15); color:#f9a8d4; border:1px solid rgba(236,72,153,0.25)"},
    {".badge-subflow", "background:rgba(168,85,247,0.15); color:#d8b4fe; border:1px solid rgba(168,85,247,0.25)"},
    {".badge-meta", "background:rgba(255,255,255,0.06); color:#e2e8f0; border:1px solid rgba(255,255,255,0.08)"},
    {".step",
     "padding:12px 16px; margin:12px 0; background:rgba(255,255,255,0.03); border-left:3px solid #3b82f6; border-radius:10px; line-height:1.7; white-space:pre-wrap; font-size:14px; overflow:hidden; transition:0.2s ease"},
    {".step:hover", "background:rgba(255,255,255,0.05); transform:translateX(2px)"},
    {".dw-block",
     "background:#020617; padding:18px; border-radius:14px; overflow:auto; margin-top:14px; margin-bottom:18px; font-family:Consolas, monospace; font-size:13px; line-height:1.7; border:1px solid rgba(255,255,255,0.08); color:#d1d5db; box-shadow:inset 0 0 20px rgba(0,0,0,0.25), 0 4px 12px rgba(0,0,0,0.18); position:relative; background-image:linear-gradient(rgba(255,255,255,0.015) 50%, transparent 50%); background-size:100% 42px"},
    {".dw-block::before",
     "content:'CODE'; position:absolute; top:10px; right:14px; font-size:10px; letter-spacing:1px; color:#64748b"},
    {".code-wrapper", "position:relative; margin-top:14px; margin-bottom:18px"},
    {".copy-btn",
     "position:absolute; top:10px; right:10px; background:rgba(255,255,255,0.08); border:none; color:#cbd5e1; padding:6px 10px; border-radius:8px; cursor:pointer; font-size:11px; transition:0.2s ease"},
    {".copy-btn:hover", "background:rgba(255,255,255,0.14); color:white"},
    {"pre", "margin:0; white-space:pre-wrap; word-wrap:break-word; overflow-wrap:break-word"},
    {"code", "font-family:Consolas, monospace"},
    // Once the highlighter has coloured a code block, its theme styles the
    // block's pre and code elements, which then carry a language class, with
    // selectors that outrank the rules above; on code it sets the colour and
    // line height itself, which beats what code would inherit from pre. These
    // two put the page's look back, so that the theme adds only its token
    // colours.
    {".dw-block[class*=\"language-\"]",
     "background:#020617; background-image:linear-gradient(rgba(255,255,255,0.015) 50%, transparent 50%); background-size:100% 42px; padding:18px; margin-top:14px; margin-bottom:18px; font-family:Consolas, monospace; font-size:13px; line-height:1.7; color:#d1d5db; white-space:pre-wrap; overflow-wrap:break-word; text-align:inherit; tab-size:inherit; hyphens:inherit"},
    {".dw-block code[class*=\"language-\"]",
     "background:none; font-family:Consolas, monospace; font-size:inherit; line-height:inherit; color:inherit; white-space:inherit; overflow-wrap:inherit; text-align:inherit; tab-size:inherit; hyphens:inherit"},
    {".config-card", "background:#1e293b; border-radius:12px; padding:20px; margin-bottom:20px"},
    {"h1", "border-bottom:1px solid #334155; padding-bottom:10px"},
    {".sidebar-search:focus", "border-color:#60a5fa; box-shadow:0 0 0 3px rgba(96,165,250,0.15)"},
    {".search-hint", "font-size:11px; color:#64748b; margin-top:-10px; margin-bottom:16px; padding-left:2px"},
};
constexpr std::string_view kStyleEnd = "</style>";

// The highlighter, Prism 1.29.0. The browser runs each file only when its
// bytes match the pinned digest, so the report runs no code but these files.
constexpr std::string_view kHighlighterBase = "https://cdnjs.cloudflare.com/ajax/libs/prism/1.29.0/";
struct HighlighterFile {
    std::string_view path;
    std::string_view integrity;
};
constexpr HighlighterFile kHighlighterTheme = {
    "themes/prism-tomorrow.min.css",
    "sha512-vswe+cgvic/XBoF1OcM/TeJ2FW0OofqAVdCZiEYkd6dwGXthvkSFWOoGGJgS2CW70VK5dQM5Oh+7ne47s74VTg=="};
constexpr HighlighterFile kHighlighterScripts[] = {
    {"prism.min.js", "sha512-7Z9J3l1+EYfeaPKcGXu3MS/7T+w19WtKQY/n+xzmw4hZhJ9tyYmcUS+4QqAlzhicE5LAfMQSF3iFTK9bQdTxXg=="},
    {"components/prism-json.min.js",
     "sha512-QXFMVAusM85vUYDaNgcYeU3rzSlc+bTV4JvkfJhjxSHlQEo+ig53BtnGkvFTiNJh8D+wv6uWAQ2vJaVmxe8d3w=="},
    {"components/prism-groovy.min.js",
     "sha512-lAROnNb5oMRK9obw7EVmFYsl05eSOEswmc7ak9lJ2mZTbJ9kL8w6mZSHpWzo5afa2OvZfYf5SIqnu/WANcAFvA=="},
    {"components/prism-sql.min.js",
     "sha512-sijCOJblSCXYYmXdwvqV0tak8QJW5iy2yLB1wAbbLc3OOIueqymizRFWUS/mwKctnzPKpNdPJV3aK1zlDMJmXQ=="},
    {"components/prism-javascript.min.js",
     "sha512-jwrwRWZWW9J6bjmBOJxPcbRvEBSQeY4Ad0NEXSfP0vwYi/Yu9x5VhDBl3wz6Pnxs8Rx/t1P8r9/OHCRciHcT7Q=="},
};
// Values: the URL and the digest.
constexpr std::string_view kThemeLink =
    "\n\t\n\t<link\n\thref=\"{}\"\n\trel=\"stylesheet\"\n\tintegrity=\"{}\"\n\tcrossorigin=\"anonymous\"\n\t/>";
constexpr std::string_view kScriptElement =
    "\n\t<script src=\"{}\" integrity=\"{}\" crossorigin=\"anonymous\"></script>";
constexpr std::string_view kHeadEnd = "\n\t\n\t</head>\n\n\t<body>\n\t";

// The texts of the filled parts, cut at their holes.
constexpr auto kSidebarLinkPieces = split_at_holes<count_holes(kSidebarLink) + 1>(kSidebarLink);
constexpr auto kConfigCardStartPieces = split_at_holes<count_holes(kConfigCardStart) + 1>(kConfigCardStart);
constexpr auto kConfigAttributePieces = split_at_holes<count_holes(kConfigAttribute) + 1>(kConfigAttribute);

constexpr std::string_view kTailStart = "\n\t</div>\n\t\n\t<script>\n\n\t\t";
// The page script: the flow search (run on every key release in the search
// box) and the Copy button of the code blocks. A card matches on the text it
// shows when open and in view. Reading that text lays out every card, far too
// slow for every key on a large project, so it is read once, lower-cased, soon
// after the page's first paint (or by the first key release, should that come
// sooner), and every key release compares against it. A hidden or closed
// card renders only part of its text, and one out of view none of it, so every
// card is shown, opened and laid out in full while the texts are read (one
// layout for all cards) and then gets back its display and open state, within
// one task. The search changes a card only where its state changes, so that a
// key release lays out no more than it must.
//
// A card out of view stands at the size it had when it was last laid out, so
// a jump to a far card lands on it only while those sizes hold:
// - every card stays laid out in full until a frame has drawn it, so that the
//   browser keeps its size: after the read, and whenever it lays out all cards;
// - a card the search opens stays laid out in full until a frame has drawn it;
// - once the content's width changes, text wraps anew and every size is out of
//   date: the next click on a link to a card lays all cards out first, before
//   the browser scrolls to its target. (A browser without ResizeObserver lays
//   every card out anyway: it has no content-visibility either.)
constexpr std::string_view kPageScript =
    "let cardTexts = null;\n"
    "\t\tlet cardSizesKnown = false;\n"
    "\t\tlet cardSizesWidth = 0;\n"
    "\n"
    "\t\tfunction afterNextFrame(task) {\n"
    "\t\t\trequestAnimationFrame(() => setTimeout(task, 0));\n"
    "\t\t}\n"
    "\n"
    "\t\tfunction layOutAllCards() {\n"
    "\t\t\tconst root = document.documentElement;\n"
    "\t\t\troot.classList.add(\"cards-in-full\");\n"
    "\t\t\tcardSizesWidth = document.querySelector(\".content\").clientWidth;\n"
    "\t\t\tcardSizesKnown = true;\n"
    "\t\t\tafterNextFrame(() => root.classList.remove(\"cards-in-full\"));\n"
    "\t\t}\n"
    "\n"
    "\t\tfunction readCardTexts() {\n"
    "\t\t\tconst cards = Array.from(document.getElementsByClassName(\"flow-card\"));\n"
    "\t\t\tconst display = cards.map(card => card.style.display);\n"
    "\t\t\tconst wasOpen = cards.map(card => card.open);\n"
    "\t\t\tfor (const card of cards) {\n"
    "\t\t\t\tcard.style.display = \"block\";\n"
    "\t\t\t\tcard.open = true;\n"
    "\t\t\t}\n"
    "\t\t\tlayOutAllCards();\n"
    "\t\t\tcardTexts = cards.map(card => card.innerText.toLowerCase());\n"
    "\t\t\tcards.forEach((card, i) => {\n"
    "\t\t\t\tcard.style.display = display[i];\n"
    "\t\t\t\tcard.open = wasOpen[i];\n"
    "\t\t\t});\n"
    "\t\t}\n"
    "\n"
    "\t\twindow.addEventListener(\"load\", () => {\n"
    "\t\t\trequestAnimationFrame(() => setTimeout(() => {\n"
    "\t\t\t\tif (cardTexts === null) readCardTexts();\n"
    "\t\t\t}, 0));\n"
    "\t\t});\n"
    "\n"
    "\t\tif (typeof ResizeObserver === \"function\") {\n"
    "\t\t\tconst content = document.querySelector(\".content\");\n"
    "\t\t\tnew ResizeObserver(() => {\n"
    "\t\t\t\tif (content.clientWidth !== cardSizesWidth) cardSizesKnown = false;\n"
    "\t\t\t}).observe(content);\n"
    "\t\t}\n"
    "\n"
    "\t\tdocument.addEventListener(\"click\", event => {\n"
    "\t\t\tconst target = event.target;\n"
    "\t\t\tif (!cardSizesKnown && target instanceof Element && target.closest(\"a[href^=\\\"#\\\"]\") !== null) {\n"
    "\t\t\t\tlayOutAllCards();\n"
    "\t\t\t}\n"
    "\t\t});\n"
    "\n"
    "\t\tfunction searchFlows() {\n"
    "\t\t\tconst query = document.getElementById(\"searchBox\").value.toLowerCase().trim();\n"
    "\t\t\tif (cardTexts === null) readCardTexts();\n"
    "\t\t\tconst cards = document.getElementsByClassName(\"flow-card\");\n"
    "\t\t\tconst opened = [];\n"
    "\t\t\tfor (let i = 0; i < cards.length; i++) {\n"
    "\t\t\t\tconst card = cards[i];\n"
    "\t\t\t\tconst matches = cardTexts[i].includes(query);\n"
    "\t\t\t\tconst display = matches ? \"block\" : \"none\";\n"
    "\t\t\t\tif (card.style.display !== display) card.style.display = display;\n"
    "\t\t\t\tif (matches && query !== \"\" && !card.open) {\n"
    "\t\t\t\t\tcard.open = true;\n"
    "\t\t\t\t\tcard.style.contentVisibility = \"visible\";\n"
    "\t\t\t\t\topened.push(card);\n"
    "\t\t\t\t}\n"
    "\t\t\t}\n"
    "\t\t\tif (opened.length > 0) {\n"
    "\t\t\t\tafterNextFrame(() => {\n"
    "\t\t\t\t\tfor (const card of opened) card.style.contentVisibility = \"\";\n"
    "\t\t\t\t});\n"
    "\t\t\t}\n"
    "\t\t}\n"
    "\n"
    "\t\tfunction copyCode(button) {\n"
    "\t\t\tconst code = button.parentElement.querySelector(\"code\");\n"
    "\t\t\tnavigator.clipboard.writeText(code.innerText);\n"
    "\t\t\tbutton.innerText = \"Copied!\";\n"
    "\t\t\tsetTimeout(() => {\n"
    "\t\t\t\tbutton.innerText = \"Copy\";\n"
    "\t\t\t}, 1500);\n"
    "\t\t}";
constexpr std::string_view kTailEnd = "\n\t</script>\n\t\n\t</body>\n\t</html>\n\t";

// Written as "selector {", one declaration a line, "}".
void append_style_rule(const StyleRule& rule, std::string& page) {
    page += rule.selector;
    page += " {\n";
    std::string_view rest = rule.declarations;
    while (!rest.empty()) {
        const std::size_t end = rest.find("; ");
        page += "\t\t";
        page += rest.substr(0, end);
        page += ";\n";
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 2);
    }
    page += "\t}\n\n\t";
}

void append_highlighter(std::string& page) {
    std::string url;
    url.reserve(kHighlighterBase.size() + 40);
    url.assign(kHighlighterBase).append(kHighlighterTheme.path);
    append_filled(page, kThemeLink, {url, kHighlighterTheme.integrity});
    for (const HighlighterFile& script : kHighlighterScripts) {
        url.assign(kHighlighterBase).append(script.path);
        append_filled(page, kScriptElement, {url, script.integrity});
    }
    page += kHeadEnd;
}

}  // namespace

void build_html_page(const MuleProject& project, std::string& page) {
    page.clear();
    page += kHeadStart;
    for (const StyleRule& rule : kStyleRules) append_style_rule(rule, page);
    page += kStyleEnd;
    append_highlighter(page);

    page += kSidebarStart;
    for (const MuleFlow& flow : project.flows) {
        page += kSidebarLinkPieces[0];
        append_escaped_href(flow.name, page);
        page += kSidebarLinkPieces[1];
        append_escaped_html(flow.name, page);
        page += kSidebarLinkPieces[2];
    }
    page += kSidebarEnd;

    page += kContentStart;
    page += kConfigurationsHeading;
    for (const MuleConfig& config : project.configs) {
        page += kConfigCardStartPieces[0];
        append_escaped_html(config.name, page);
        page += kConfigCardStartPieces[1];
        append_escaped_html(config.config_type, page);
        page += kConfigCardStartPieces[2];
        for (const std::string& attribute : config.attributes) {
            page += kConfigAttributePieces[0];
            append_escaped_html(attribute, page);
            page += kConfigAttributePieces[1];
        }
        page += kConfigCardEnd;
    }
    page += kFlowsHeading;
    for (const MuleFlow& flow : project.flows) render_flow_card(flow, page);

    page += kTailStart;
    page += kPageScript;
    page += kTailEnd;
}

std::string build_html_page(const MuleProject& project) {
    std::string page;
    build_html_page(project, page);
    return page;
}

}  // namespace tarnwick

#!/usr/bin/env python3
"""Checks the page's markup, texts and style sheet against what the window
must show. Usage: page_texts_test.py dist/index.html"""

import html.parser
import json
import os
import re
import sys

# The texts the page shows, kept once for every test of the page.
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "page_texts.json"), encoding="utf-8") as f:
    TEXTS = json.load(f)


class Node:
    def __init__(self, tag, attrs, parent):
        self.tag, self.attrs, self.parent, self.children = tag, dict(attrs), parent, []

    def text(self):
        return "".join(c if isinstance(c, str) else c.text() for c in self.children)

    def classes(self):
        return self.attrs.get("class", "").split()

    def walk(self):
        yield self
        for child in self.children:
            if isinstance(child, Node):
                yield from child.walk()


VOID = {"meta", "input", "br", "img", "link", "hr"}


class Builder(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.root = Node("#document", [], None)
        self.current = self.root
        self.doctype = None

    def handle_decl(self, decl):
        self.doctype = decl

    def handle_starttag(self, tag, attrs):
        node = Node(tag, attrs, self.current)
        self.current.children.append(node)
        if tag not in VOID:
            self.current = node

    def handle_endtag(self, tag):
        node = self.current
        while node is not None and node.tag != tag:
            node = node.parent
        if node is None:
            raise AssertionError("unmatched </%s>" % tag)
        self.current = node.parent

    def handle_data(self, data):
        self.current.children.append(data)


failures = []


def expect(condition, message):
    if not condition:
        failures.append(message)


def main():
    source = open(sys.argv[1], encoding="utf-8").read()
    builder = Builder()
    builder.feed(source)
    nodes = list(builder.root.walk())

    def by_class(name):
        return [n for n in nodes if name in n.classes()]

    def by_id(name):
        found = [n for n in nodes if n.attrs.get("id") == name]
        expect(len(found) == 1, "one element with id %s" % name)
        return found[0] if found else Node("missing", [], None)

    def shown(node):
        return node.text().strip()

    expect(builder.doctype and builder.doctype.lower() == "doctype html", "the HTML5 doctype")
    html_node = next(n for n in nodes if n.tag == "html")
    expect(html_node.attrs.get("lang") == "en", "lang en")
    metas = [n.attrs for n in nodes if n.tag == "meta"]
    expect({"charset": "UTF-8"} in metas, "UTF-8 charset")
    expect({"name": "viewport", "content": "width=device-width, initial-scale=1.0"} in metas, "viewport")
    expect([n.text() for n in nodes if n.tag == "title"] == ["Tarnwick"], "document title")

    # Nothing is loaded from outside the page.
    expect(not any(n.tag in ("link", "img", "iframe") or "src" in n.attrs for n in nodes), "external resources")
    expect(not re.search(r"@import|url\(|https?://", source), "external addresses")

    themes = ["ocean", "purple", "emerald", "midnight", "glass"]
    switchers = by_class("theme-switcher")
    expect(len(switchers) == 1, "one theme switcher")
    dots = [n for n in switchers[0].walk() if "theme-dot" in n.classes()] if switchers else []
    expect([d.classes() for d in dots] == [["theme-dot", t + "-dot"] for t in themes], "the five dots in order")
    expect([d.attrs.get("onclick") for d in dots] == ["setTheme('%s')" % t for t in themes], "dot clicks")
    # Each dot is a button of the keyboard's round, named after its theme, with that name as its tooltip.
    expect([(d.attrs.get("role"), d.attrs.get("tabindex"), d.attrs.get("aria-label"), d.attrs.get("title"))
            for d in dots] == [("button", "0", t.capitalize() + " theme", t.capitalize() + " theme") for t in themes],
           "dot names")

    container = by_class("container")
    expect(len(container) == 1, "one container")
    inside = set(id(n) for n in container[0].walk()) if container else set()

    expect([shown(n) for n in by_class("app-icon")] == ["DW"], "icon box text")
    headings = [n for n in nodes if n.tag == "h1"]
    expect([shown(h) for h in headings] == ["Tarnwick"], "heading")
    expect(headings and re.fullmatch(r"margin-top:\s*15px;?", headings[0].attrs.get("style", "")),
           "heading's extra top margin")
    expect([shown(n) for n in by_class("subtitle")] ==
           ["Generate professional documentation from MuleSoft Applications."], "subtitle")
    expect([shown(n) for n in by_class("section-title")] == ["Mule Project Folder", "Generated Outputs"],
           "section titles")

    field = by_id("path")
    expect(field.tag == "input" and field.attrs.get("type", "text") == "text", "the path field is a text field")
    expect(field.attrs.get("placeholder") == "Select Mule project folder", "placeholder")
    rows = by_class("path-container")
    expect(len(rows) == 1 and id(field) in set(id(n) for n in rows[0].walk()), "field in the folder row")
    browse = by_class("browse-btn")
    expect([(b.tag, shown(b), b.attrs.get("onclick")) for b in browse] == [("button", "Browse", "browseFolder()")],
           "Browse button")

    cards = by_class("export-card")
    expect([([shown(c) for c in card.children if isinstance(c, Node)], card.children[-1].strip()
             if isinstance(card.children[-1], str) else None) for card in cards] ==
           [(["📄"], "DOCX"), (["🌐"], "HTML"), (["🧠"], "JSON"), (["📝"], "Markdown")], "output cards")
    expect(not any("onclick" in c.attrs for card in cards for c in card.walk()), "cards do nothing when clicked")

    button = by_id("generateBtn")
    expect((button.tag, shown(button), button.attrs.get("onclick")) ==
           ("button", TEXTS["generate_label"], "generate()"), "generate button")
    expect([shown(n) for n in by_class("status-title")] == ["Status"], "status title")
    result = by_id("result")
    # The status keeps white space, so its first text must stand without any.
    expect(result.text() == TEXTS["ready"], "first status text: %r" % result.text())
    for node in (field, button, result):
        expect(id(node) in inside, "%s inside the container" % node.attrs.get("id"))

    script = "".join(n.text() for n in nodes if n.tag == "script")
    for literal in [TEXTS["empty_path"], TEXTS["working_label"], TEXTS["generate_label"],
                    TEXTS["working_status"], "generate_document", "mule_doc_theme"]:
        expect('"%s"' % literal in script, "script text %r" % literal)
    success = TEXTS["success_lines"]
    positions = [script.find('"%s"' % line, script.find(success[0]) - 1) for line in success if line]
    expect(all(p >= 0 for p in positions) and positions == sorted(positions), "success lines in order")
    expect(json.dumps(TEXTS["failure_prefix"]) in script, "failure prefix")
    expect("projectPath: projectPath" in script or "{ projectPath }" in script, "argument key projectPath")
    expect("innerHTML" not in script and "insertAdjacentHTML" not in script, "status set as plain text")
    expect("directory: true, multiple: false" in script, "folder picker options")
    for name in ["browseFolder", "generate", "setTheme", "updateActiveTheme"]:
        expect(re.search(r"function %s\(" % name, script), "function %s" % name)

    style = "".join(n.text() for n in nodes if n.tag == "style")
    theme_colours = {
        "ocean": ["rgba(56,189,248,0.25)", "rgba(99,102,241,0.2)", "#0f172a, #111827, #1e293b"],
        "purple": ["rgba(168,85,247,0.25)", "rgba(236,72,153,0.2)", "#1e1b4b, #312e81, #581c87"],
        "emerald": ["rgba(16,185,129,0.25)", "rgba(34,197,94,0.2)", "#022c22, #064e3b, #052e16"],
        "midnight": ["#020617, #0f172a, #111827"],
        "glass": ["#4b5563, #6b7280, #9ca3af"],
    }
    dot_colours = {"ocean": "#0ea5e9, #2563eb", "purple": "#9333ea, #ec4899", "emerald": "#10b981, #22c55e",
                   "midnight": "#111827, #020617", "glass": "#9ca3af, #e5e7eb"}
    for theme in themes:
        rule = re.search(r"body\.%s\s*\{([^}]*)\}" % theme, style)
        expect(rule and all(c in rule.group(1) for c in theme_colours[theme]), "background of %s" % theme)
        dot = re.search(r"\.%s-dot\s*\{([^}]*)\}" % theme, style)
        expect(dot and "linear-gradient(135deg, %s)" % dot_colours[theme] in dot.group(1), "dot of %s" % theme)
    expect(re.search(r"#result\s*\{[^}]*white-space:\s*pre-wrap", style), "status keeps line breaks")
    expect(re.search(r"\.status-box\s*\{[^}]*max-height:\s*220px[^}]*overflow-y:\s*auto", style),
           "status box scrolls beyond 220px")

    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

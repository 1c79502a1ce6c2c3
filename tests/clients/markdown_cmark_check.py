#!/usr/bin/python3
"""Parses the sample Markdown document with cmark and checks its outline: the
headings, the lists with their items, the paragraphs and the rules, in order.

    markdown_cmark_check.py CMARK MARKDOWN_PATH
"""
import subprocess
import sys
import xml.etree.ElementTree as ET

NS = "{http://commonmark.org/xml/1.0}"


def inline_text(element):
    parts = []
    for node in element.iter():
        if node.tag == NS + "text" or node.tag == NS + "code":
            parts.append(node.text or "")
        elif node.tag == NS + "softbreak":
            parts.append("\n")
    return "".join(parts)


def outline(document):
    blocks = []
    for block in document:
        tag = block.tag[len(NS):]
        if tag == "heading":
            blocks.append(("h" + block.get("level"), inline_text(block)))
        elif tag == "list":
            items = [inline_text(item.find(NS + "paragraph")) for item in block.findall(NS + "item")]
            blocks.append(("list", items))
        elif tag == "paragraph":
            blocks.append(("p", inline_text(block)))
        else:
            blocks.append((tag,))
    return blocks


def flow(name, steps, dependencies=None):
    blocks = [("h1", "Flow: " + name)]
    if dependencies:
        blocks += [("h2", "Dependencies"), ("list", dependencies)]
    blocks.append(("h2", "Steps"))
    if steps:
        blocks.append(("list", steps))
    return blocks + [("thematic_break",)]


EXPECTED = (
    [("h1", "Mule Application Documentation")]
    + [("h1", "Flow: orders-api"),
       ("h2", "Dependencies"), ("list", ["validate-order", 'a<b & "c"', "it's"]),
       ("h2", "Steps"),
       ("list", ["Step 1: Set variable 'orderId'", "Step 2: Transform data using DataWeave mapping"]),
       # The script's lines follow the item unindented, so they leave the
       # list; the DataWeave header's "---" underlines the lines above it.
       ("h2", "DataWeave Script:\n%dw 2.0\noutput application/json\n// DataWeave Script: maps the order"),
       ("p", "{ ok: payload.a < payload.b && payload.c > 0, note: \"" + "x" * 300 + "\" }"),
       ("list", ["Step 3: Call reusable flow 'validate-order'", "Start TRY scope",
                 "Step 4: Call reusable flow 'a<b & \"c\"'", "Step 5: Call reusable flow 'it's'",
                 "Start error handler scope", "Step 6: Log message: failed"]),
       ("thematic_break",)]
    + [("h1", "Flow: validate-order"), ("h2", "Steps"), ("list", ["Step 1: Execute Groovy script"]),
       ("p", "Script Content:\nif (total < 10 && \"x\" != null) { return 'ok' }"), ("thematic_break",)]
    + flow('a<b & "c"', ["Trigger flow every 1000 milliseconds"])
    + flow("it's", ["Step 1: Log message: it"])
    + flow("notify", ["Step 1: Call external HTTP API using POST method"])
    + flow("twin", ["Step 1: Select from database"])
    + flow("twin", ["Step 1: Insert into database"])
    + [("h1", "Flow:"), ("h2", "Steps"), ("thematic_break",)]
)


def main():
    cmark, path = sys.argv[1], sys.argv[2]
    xml = subprocess.run([cmark, "--to", "xml", path], check=True, stdout=subprocess.PIPE).stdout
    actual = outline(ET.fromstring(xml))
    if actual != EXPECTED:
        for i in range(max(len(actual), len(EXPECTED))):
            a = actual[i] if i < len(actual) else None
            e = EXPECTED[i] if i < len(EXPECTED) else None
            if a != e:
                print(f"block {i}: expected {e!r}, cmark gives {a!r}")
                break
        return 1
    print(f"cmark outline of {len(actual)} blocks as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main())

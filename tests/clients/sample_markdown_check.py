#!/usr/bin/python3
"""Parses the Markdown document of the sample project with cmark and checks
that a Markdown reader finds what the model holds: the title and one level-1
heading per flow, in the model's order, the Dependencies and Steps headings,
and, for the HTTP API flow, every step line as a list item.

    sample_markdown_check.py CMARK PROJECT_FOLDER
"""
import json
import subprocess
import sys
import xml.etree.ElementTree as ET

NS = "{http://commonmark.org/xml/1.0}"


def text_of(element):
    return "".join(node.text or "" for node in element.iter() if node.tag in (NS + "text", NS + "code", NS + "code_block"))


def main():
    cmark, folder = sys.argv[1], sys.argv[2]
    with open(folder + "/mule_documentation.json", encoding="utf-8") as f:
        model = json.load(f)
    xml = subprocess.run([cmark, "--to", "xml", folder + "/mule_documentation.md"],
                         check=True, stdout=subprocess.PIPE).stdout
    document = ET.fromstring(xml)
    blocks = list(document)

    titles = [text_of(b) for b in blocks if b.tag == NS + "heading" and b.get("level") == "1"]
    expected = ["Mule Application Documentation"] + ["Flow: " + f["name"] for f in model["flows"]]
    assert titles == expected, (titles, expected)
    assert {f["name"] for f in model["flows"]} == {
        "orders-api-main", "create-order", "find-order", "notify-shipping", "inventory-sync", "audit-sync"}

    sections = [text_of(b) for b in blocks if b.tag == NS + "heading" and b.get("level") == "2"
                and text_of(b) in ("Dependencies", "Steps")]
    expected_sections = []
    for f in model["flows"]:
        expected_sections += (["Dependencies"] if f["dependencies"] else []) + ["Steps"]
    assert sections == expected_sections, (sections, expected_sections)

    # The API flow holds no code, so each of its step lines is one list item
    # (deeper lines read as code inside the item, which keeps their text).
    start = titles.index("Flow: orders-api-main")
    heading_blocks = [i for i, b in enumerate(blocks) if b.tag == NS + "heading" and b.get("level") == "1"]
    section = blocks[heading_blocks[start]:heading_blocks[start + 1] if start + 1 < len(heading_blocks) else None]
    lists = [b for b in section if b.tag == NS + "list"]
    items = [text_of(item).strip() for item in lists[-1].findall(NS + "item")]
    api = next(f for f in model["flows"] if f["name"] == "orders-api-main")
    assert items == [s.strip() for s in api["steps"]], (items, api["steps"])
    assert api["dependencies"] == ["create-order", "find-order"]
    assert [text_of(item).strip() for item in lists[0].findall(NS + "item")] == api["dependencies"]


if __name__ == "__main__":
    main()

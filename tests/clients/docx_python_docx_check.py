"""python3-docx opens the DOCX document and reads what a user would see: the
title, the headings in order, the DataWeave code in Consolas, escaped
characters as plain characters, a step's lines apart, and a script's control
character replaced."""
import docx

import docx_common

HEADINGS = [
    ("Heading1", "Global Configurations"),
    ("Heading2", "HTTP_Listener_config (listener-config)"),
    ("Heading2", "Database_Config (config)"),
    ("Heading2", "Unnamed (global-property)"),
    ("Heading1", "Flow Dependency Graph"),
    ("Heading1", "flow: orders-api | File: orders.xml"),
    ("Heading2", "Dependencies"),
    ("Heading2", "Flow Steps"),
    ("Heading3", "DataWeave Script"),
    ("Heading1", "sub-flow: process-order | File: orders.xml"),
    ("Heading2", "Flow Steps"),
    ("Heading3", "DataWeave Script"),
    ("Heading1", "flow: notify | File: notify.xml"),
    ("Heading2", "Flow Steps"),
]


def check(sample, path, folder):
    document = docx.Document(path)
    paragraphs = document.paragraphs
    # The style ids stand on the paragraphs; the package defines no such styles.
    assert paragraphs[0]._p.style == "Title", paragraphs[0]._p.style
    assert paragraphs[0].text == "Mule Application Documentation", paragraphs[0].text
    assert paragraphs[1].text == "Total flows: 3", paragraphs[1].text
    headings = [(p._p.style, p.text) for p in paragraphs if p._p.style and p._p.style.startswith("Heading")]
    assert headings == HEADINGS, headings

    texts = [p.text for p in paragraphs]
    code_runs = [run for p in paragraphs for run in p.runs if run.font.name == "Consolas"]
    code_lines = [run.text for run in code_runs]
    assert "output application/json" in code_lines, code_lines
    assert "    id: payload.orderId," in code_lines, code_lines
    assert all(run.font.size is not None and run.font.size.pt == 10 for run in code_runs)
    assert "    \u2022 url = jdbc:db?a=1&b=<2>" in texts, texts
    assert "Step 1: Set Variable: status = \"NEW\" & 'open'" in texts, texts
    # The script after a comment that names the marker is all there.
    assert code_lines[2:4] == ["// DataWeave Script: maps the order", "---"], code_lines
    # A step line's lines stay apart, as breaks within its one run; the
    # control characters from the scripts are shown as U+FFFD.
    script_step = "  Step 4: Execute Script\n\nScript Content:\nvar x = 1;\ufffd done"
    assert script_step in texts, texts
    assert len(paragraphs[texts.index(script_step)].runs) == 1
    assert "order: {\ufffd status: vars.status }" in code_lines, code_lines
    assert not any("\r" in line for line in code_lines), code_lines


if __name__ == "__main__":
    docx_common.main(check)

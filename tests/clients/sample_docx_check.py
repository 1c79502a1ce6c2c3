#!/usr/bin/python3
"""The DOCX document of the sample project, as its readers open it:
python3-docx finds the title, the flow count and one flow heading per flow of
the model, in order, and the DataWeave code in Consolas; LibreOffice converts
it to PDF, whose text holds the title, the headings and a DataWeave line.

    sample_docx_check.py PROJECT_FOLDER
"""
import json
import os
import pathlib
import subprocess
import sys
import tempfile

import docx


def main():
    folder = sys.argv[1]
    path = os.path.join(folder, "mule_documentation.docx")
    with open(os.path.join(folder, "mule_documentation.json"), encoding="utf-8") as f:
        model = json.load(f)
    flow_headings = ["%s: %s | File: %s" % (f["flow_type"], f["name"], f["file_name"]) for f in model["flows"]]

    document = docx.Document(path)
    paragraphs = document.paragraphs
    assert paragraphs[0].text == "Mule Application Documentation", paragraphs[0].text
    assert paragraphs[1].text == "Total flows: %d" % len(model["flows"]), paragraphs[1].text
    top = [p.text for p in paragraphs if p._p.style == "Heading1"]
    assert top == ["Global Configurations", "Flow Dependency Graph"] + flow_headings, top
    code = [run.text for p in paragraphs for run in p.runs if run.font.name == "Consolas"]
    assert "%dw 2.0" in code and "output application/json" in code, code

    with tempfile.TemporaryDirectory(prefix="tarnwick-sample-docx-") as work:
        subprocess.run(
            ["soffice", "-env:UserInstallation=" + pathlib.Path(work, "profile").as_uri(), "--headless",
             "--norestore", "--convert-to", "pdf", "--outdir", work, path],
            check=True, stdout=subprocess.DEVNULL, timeout=240)
        text = subprocess.run(["pdftotext", "-layout", os.path.join(work, "mule_documentation.pdf"), "-"],
                              check=True, stdout=subprocess.PIPE).stdout.decode("utf-8")
    for expected in ["Mule Application Documentation", "Global Configurations",
                     "flow: orders-api-main | File:", "sub-flow: find-order | File: orders-api.xml", "DataWeave Script",
                     "output application/java"]:
        assert expected in text, "%r not in the PDF text" % expected


if __name__ == "__main__":
    main()

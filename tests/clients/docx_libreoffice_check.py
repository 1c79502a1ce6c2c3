"""LibreOffice converts the DOCX document to PDF, and pdftotext reads back the
title, the headings and the DataWeave code, each step line's lines apart, the
control character from a script notwithstanding."""
import os
import pathlib
import subprocess

import docx_common

EXPECTED = [
    "Mule Application Documentation",
    "Total flows: 3",
    "Global Configurations",
    "Flow Dependency Graph",
    "flow: orders-api | File: orders.xml",
    "sub-flow: process-order | File: orders.xml",
    "DataWeave Script",
    "output application/json",
    "id: payload.orderId,",
    "var x = 1;",
    "url = jdbc:db?a=1&b=<2>",
]


def check(sample, path, folder):
    profile = pathlib.Path(folder, "profile").as_uri()
    out = os.path.join(folder, "pdf")
    subprocess.run(
        ["soffice", "-env:UserInstallation=" + profile, "--headless", "--norestore",
         "--convert-to", "pdf", "--outdir", out, path],
        check=True, stdout=subprocess.DEVNULL, timeout=240)
    pdf = os.path.join(out, "mule_documentation.pdf")
    assert os.path.exists(pdf), "LibreOffice wrote no PDF"
    text = subprocess.run(["pdftotext", "-layout", pdf, "-"], check=True,
                          stdout=subprocess.PIPE).stdout.decode("utf-8")
    for expected in EXPECTED:
        assert expected in text, "%r not in the PDF text:\n%s" % (expected, text)
    # A step's lines are laid out apart, and the script runs on past a
    # comment that names the marker.
    lines = [line.strip() for line in text.splitlines()]
    assert "Step 4: Execute Script" in lines and "Script Content:" in lines, text
    assert lines.index("// DataWeave Script: maps the order") < lines.index("id: payload.orderId,"), text
    # Everything up to the last flow arrived, after the control characters.
    assert text.index("flow: notify | File: notify.xml") > text.index("order: {"), text


if __name__ == "__main__":
    docx_common.main(check)

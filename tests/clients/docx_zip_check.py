"""Python's zipfile reads the DOCX container: eighteen stored entries in order,
dated 1980-01-01, made on Unix with the modes rwxr-xr-x, CRCs that match, no
archive comment; and two runs give the same bytes."""
import xml.etree.ElementTree as ElementTree
import zipfile

import docx_common

ENTRIES = [
    "word/", "word/_rels/", "_rels/", "docProps/",
    "[Content_Types].xml", "_rels/.rels", "docProps/app.xml", "docProps/core.xml",
    "docProps/custom.xml", "word/_rels/document.xml.rels", "word/document.xml",
    "word/styles.xml", "word/settings.xml", "word/fontTable.xml", "word/comments.xml",
    "word/numbering.xml", "word/commentsExtended.xml", "word/footnotes.xml",
]


def check(sample, path, folder):
    with zipfile.ZipFile(path) as archive:
        infos = archive.infolist()
        names = [info.filename for info in infos]
        assert names == ENTRIES, names
        assert archive.comment == b"", archive.comment
        assert archive.testzip() is None, "a CRC does not match"
        for info in infos:
            where = info.filename
            directory = where.endswith("/")
            assert info.compress_type == zipfile.ZIP_STORED, where
            assert info.compress_size == info.file_size, where
            assert info.date_time == (1980, 1, 1, 0, 0, 0), (where, info.date_time)
            assert info.create_system == 3 and info.create_version == 46, where
            assert info.extract_version == 20 and info.flag_bits == 0, where
            assert info.extra == b"" and info.comment == b"", where
            mode = info.external_attr >> 16
            assert mode == (0o40755 if directory else 0o100755), (where, oct(mode))
            if directory:
                assert info.file_size == 0 and info.CRC == 0, where
            else:
                # Every part is one line of well-formed XML, control
                # characters from scripts notwithstanding.
                data = archive.read(info)
                assert b"\n" not in data, where
                ElementTree.fromstring(data)
        document = archive.read("word/document.xml").decode("utf-8")
        assert document.startswith('<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document ')
        assert document.endswith("</w:sectPr></w:body></w:document>")
    second = docx_common.write_sample(sample, folder, "again.docx")
    with open(path, "rb") as a, open(second, "rb") as b:
        assert a.read() == b.read(), "two runs gave different files"


if __name__ == "__main__":
    docx_common.main(check)

// libFuzzer target: arbitrary bytes as one XML file of a project, read by the
// project scan and turned into all four documents in memory (the DOCX
// document and its package parts, Markdown, JSON and HTML); no document is
// written to disk.
//
// One scratch project folder serves every run: it holds the input file and a
// script resource that a fuzzed script step may name, so each run costs one
// small file write instead of a folder of its own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "doc_generator/docx/docx_content.h"
#include "doc_generator/docx/docx_parts.h"
#include "doc_generator/html_report.h"
#include "doc_generator/json_document.h"
#include "doc_generator/markdown_document.h"
#include "reader/project_scan.h"

namespace {

struct Scratch {
    std::string project;
    std::string input;
    // Removes the folder when the fuzzer ends normally.
    ~Scratch() {
        ::unlink(input.c_str());
        ::unlink((project + "/src/main/resources/a.groovy").c_str());
        ::rmdir((project + "/src/main/resources").c_str());
        ::rmdir((project + "/src/main").c_str());
        ::rmdir((project + "/src").c_str());
        ::rmdir(project.c_str());
    }
};

void write_file(const std::string& path, const std::uint8_t* data, std::size_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) std::abort();
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n <= 0) std::abort();
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    ::close(fd);
}

const Scratch& scratch() {
    static const Scratch folders = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/tarnwick-fuzz-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        Scratch s{pattern, pattern + "/fuzz.xml"};
        const std::string resources = s.project + "/src/main/resources";
        if (::mkdir((s.project + "/src").c_str(), 0700) != 0 || ::mkdir((s.project + "/src/main").c_str(), 0700) != 0 ||
            ::mkdir(resources.c_str(), 0700) != 0) {
            std::abort();
        }
        const std::string groovy = "return payload\n";
        write_file(resources + "/a.groovy", reinterpret_cast<const std::uint8_t*>(groovy.data()), groovy.size());
        return s;
    }();
    return folders;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Scratch& s = scratch();
    write_file(s.input, data, size);

    tarnwick::Result<tarnwick::MuleProject> scanned = tarnwick::scan_project(s.project);
    if (!scanned) std::abort();  // the folder always holds one XML file
    const tarnwick::MuleProject& project = scanned.value();

    tarnwick::DocxParts parts = tarnwick::build_docx_parts(tarnwick::build_docx_document(project));
    if (parts.parts.size() != 14) std::abort();
    const std::string markdown = tarnwick::build_markdown(project);
    tarnwick::Result<std::string> json = tarnwick::build_json(project);
    if (!json) std::abort();  // every text of the model is valid UTF-8
    const std::string html = tarnwick::build_html_page(project);
    if (markdown.empty() || html.empty()) std::abort();
    return 0;
}

// libFuzzer target: arbitrary bytes as one XML file of a project and the
// content of a script resource, read by the project scan and turned into all
// four documents. Each document is checked against what can be known of it
// without trusting its writer:
//
// - the JSON document equals the JSON library's own dump(2) of the model,
//   built here field by field;
// - the DOCX package, packed into a file and read back from its central
//   directory and local headers, holds the four folders and the package parts
//   in order, each part's CRC-32 and sizes match its data, and every part
//   parses as XML;
// - the HTML page holds one flow card per flow, in model order, each with the
//   flow's name as its id.
//
// The input is split at its first NUL byte, which no XML file can hold: the
// bytes before it are the XML file, the bytes after it the content of the
// script resource "a.groovy", which a script step may name (resource or file
// "a.groovy"). Without a NUL the resource holds a one-line script.
//
// One scratch project folder serves every run: each run rewrites the input
// file and the resource, so a run costs a few small file writes instead of a
// folder of its own.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include <nlohmann/json.hpp>
#include <zlib.h>

#include "doc_generator/docx/docx_container.h"
#include "doc_generator/docx/docx_content.h"
#include "doc_generator/docx/docx_parts.h"
#include "doc_generator/html_report.h"
#include "doc_generator/json_document.h"
#include "doc_generator/markdown_document.h"
#include "reader/project_scan.h"
#include "reader/xml_document.h"

namespace {

constexpr std::string_view kDefaultResource = "return payload\n";

// The scratch project: its folder, the input file, the script resource and
// the DOCX document packed from the input.
struct Scratch {
    std::string project;
    std::string input;
    std::string resource;
    std::string docx;

    void remove() const {
        ::unlink(input.c_str());
        ::unlink(resource.c_str());
        ::unlink(docx.c_str());
        ::rmdir((project + "/src/main/resources").c_str());
        ::rmdir((project + "/src/main").c_str());
        ::rmdir((project + "/src").c_str());
        ::rmdir(project.c_str());
    }
    // When the fuzzer ends normally.
    ~Scratch() { remove(); }
};

const Scratch* made_scratch = nullptr;

// Ends the run with a crash that libFuzzer reports with the input. The crash
// ends the process without running destructors, so the scratch folder is
// removed first.
[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "scan_fuzzer: %s\n", what);
    if (made_scratch != nullptr) made_scratch->remove();
    std::abort();
}

void write_file(const std::string& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) fail("cannot write a scratch file");
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n <= 0) fail("cannot write a scratch file");
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    ::close(fd);
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

Scratch make_scratch() {
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/tarnwick-fuzz-XXXXXX";
    if (::mkdtemp(folder.data()) == nullptr) fail("cannot create the scratch folder");
    const std::string resources = folder + "/src/main/resources";
    if (::mkdir((folder + "/src").c_str(), 0700) != 0 || ::mkdir((folder + "/src/main").c_str(), 0700) != 0 ||
        ::mkdir(resources.c_str(), 0700) != 0) {
        fail("cannot create the scratch folder");
    }
    return Scratch{folder, folder + "/fuzz.xml", resources + "/a.groovy", folder + "/mule_documentation.docx"};
}

const Scratch& scratch() {
    static const Scratch folders = make_scratch();
    made_scratch = &folders;
    return folders;
}

// ---- JSON

// The model as the JSON library's own objects, keys in field order.
nlohmann::ordered_json reference_json(const tarnwick::MuleProject& project) {
    nlohmann::ordered_json configs = nlohmann::ordered_json::array();
    for (const tarnwick::MuleConfig& c : project.configs) {
        configs.push_back({{"config_type", c.config_type}, {"name", c.name}, {"attributes", c.attributes}});
    }
    nlohmann::ordered_json flows = nlohmann::ordered_json::array();
    for (const tarnwick::MuleFlow& f : project.flows) {
        flows.push_back({{"name", f.name},
                         {"flow_type", f.flow_type},
                         {"file_name", f.file_name},
                         {"trigger", f.trigger},
                         {"steps", f.steps},
                         {"dependencies", f.dependencies}});
    }
    return {{"configs", std::move(configs)}, {"flows", std::move(flows)}};
}

void check_json(const tarnwick::MuleProject& project) {
    const tarnwick::Result<std::string> json = tarnwick::build_json(project);
    if (!json) fail("the JSON document failed");
    std::string expected;
    try {
        expected = reference_json(project).dump(2);
    } catch (const std::exception&) {
        fail("the model holds a text that is not valid UTF-8");
    }
    if (json.value() != expected) fail("the JSON document differs from the JSON library's dump of the model");
}

// ---- DOCX

// Little-endian fields of the container, each read inside its bounds.
struct ZipBytes {
    std::string_view bytes;

    std::uint32_t u16(std::size_t at) const {
        if (at > bytes.size() || bytes.size() - at < 2) fail("the DOCX container ends inside a header");
        return static_cast<unsigned char>(bytes[at]) |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8;
    }
    std::uint32_t u32(std::size_t at) const { return u16(at) | u16(at + 2) << 16; }
    std::string_view slice(std::size_t at, std::size_t length) const {
        if (at > bytes.size() || bytes.size() - at < length) fail("the DOCX container ends inside an entry");
        return bytes.substr(at, length);
    }
};

constexpr std::string_view kFolders[] = {"word/", "word/_rels/", "_rels/", "docProps/"};

// Reads the container back through its end record and central directory and
// checks every entry's local header, CRC-32, sizes and data against the parts
// it was packed from; every part read back must parse as XML.
void check_container(const std::string& file, const tarnwick::DocxParts& parts) {
    const ZipBytes zip{file};
    const std::size_t entry_count = std::size(kFolders) + parts.parts.size();
    if (file.size() < 22) fail("the DOCX container has no end record");
    const std::size_t end_record = file.size() - 22;  // no archive comment
    if (zip.u32(end_record) != 0x06054b50) fail("the DOCX container has no end record at its end");
    if (zip.u16(end_record + 8) != entry_count || zip.u16(end_record + 10) != entry_count) {
        fail("the end record counts other entries than were packed");
    }
    const std::size_t directory_size = zip.u32(end_record + 12);
    const std::size_t directory_start = zip.u32(end_record + 16);
    if (directory_start + directory_size != end_record) fail("the central directory does not end at the end record");

    static tarnwick::XmlDocument xml;
    std::size_t central = directory_start;
    std::size_t next_local = 0;  // entries follow each other from the start
    for (std::size_t i = 0; i < entry_count; ++i) {
        const bool folder = i < std::size(kFolders);
        const std::string_view expected_name = folder ? kFolders[i] : parts.parts[i - std::size(kFolders)].name;
        const std::string_view expected_data = folder ? std::string_view() : parts.parts[i - std::size(kFolders)].bytes;

        if (zip.u32(central) != 0x02014b50) fail("a central header lacks its signature");
        if (zip.u16(central + 10) != 0) fail("a central header names a compression");
        const std::uint32_t crc = zip.u32(central + 16);
        const std::uint32_t compressed = zip.u32(central + 20);
        const std::uint32_t size = zip.u32(central + 24);
        const std::size_t name_length = zip.u16(central + 28);
        const std::size_t trailer = zip.u16(central + 30) + zip.u16(central + 32);  // extra field, comment
        const std::size_t local = zip.u32(central + 42);
        if (zip.slice(central + 46, name_length) != expected_name) fail("an entry's name or place is wrong");
        central += 46 + name_length + trailer;

        if (local != next_local) fail("an entry's local header is not where the one before ends");
        if (zip.u32(local) != 0x04034b50) fail("a local header lacks its signature");
        if (zip.u16(local + 8) != 0) fail("a local header names a compression");
        if (zip.u32(local + 14) != crc || zip.u32(local + 18) != compressed || zip.u32(local + 22) != size) {
            fail("a local header's CRC-32 or sizes differ from its central header's");
        }
        if (zip.u16(local + 26) != name_length || zip.slice(local + 30, name_length) != expected_name) {
            fail("a local header's name differs from its central header's");
        }
        const std::size_t data_at = local + 30 + name_length + zip.u16(local + 28);
        const std::string_view data = zip.slice(data_at, size);
        if (compressed != size || size != expected_data.size()) fail("an entry's sizes are not its data's length");
        const uLong actual_crc =
            crc32_z(crc32_z(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(data.data()), data.size());
        if (actual_crc != crc) fail("an entry's CRC-32 is not that of its data");
        if (data != expected_data) fail("an entry's data differs from its part");
        if (!folder && tarnwick::XmlDocument::parse(data, xml) != tarnwick::XmlParseOutcome::Parsed) {
            fail("a DOCX part read back is not well-formed XML");
        }
        next_local = data_at + size;
    }
    if (next_local != directory_start || central != end_record) {
        fail("the central directory does not follow the last entry or does not fill its size");
    }
}

void check_docx(const tarnwick::MuleProject& project, const std::string& path) {
    const tarnwick::DocxParts parts = tarnwick::build_docx_parts(tarnwick::build_docx_document(project));
    const std::size_t slash = path.rfind('/');
    const tarnwick::Result<tarnwick::Folder> folder = tarnwick::Folder::open(path.substr(0, slash));
    if (!folder) fail("cannot open the scratch folder");
    tarnwick::Result<tarnwick::OutputFile> file = tarnwick::OutputFile::create(folder.value(), path.substr(slash + 1));
    if (!file) fail("cannot create the DOCX document");
    if (!tarnwick::pack_docx(parts, std::move(file.value()))) fail("packing the DOCX document failed");
    check_container(read_file(path), parts);
}

// ---- HTML

std::string escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// Every card starts so; a project text cannot, since its "<" and double
// quotes are escaped.
constexpr std::string_view kCardStart = "<details class=\"flow-card\" id=\"";

void check_html(const tarnwick::MuleProject& project) {
    const std::string html = tarnwick::build_html_page(project);
    std::size_t cards = 0;
    for (std::size_t at = html.find(kCardStart); at != std::string::npos; at = html.find(kCardStart, at + 1)) {
        if (cards < project.flows.size()) {
            const std::string start = std::string(kCardStart) + escaped(project.flows[cards].name) + "\" open>";
            if (html.compare(at, start.size(), start) != 0) fail("a flow card is not the card of its flow");
        }
        ++cards;
    }
    if (cards != project.flows.size()) fail("the HTML page does not hold one flow card per flow");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Scratch& s = scratch();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    write_file(s.input, input.substr(0, split));
    write_file(s.resource, split == std::string_view::npos ? kDefaultResource : input.substr(split + 1));

    // The one XML file is either read or left out with a reason, and then
    // adds nothing to the model.
    std::size_t rejected = 0;
    const auto told = [&](const tarnwick::RejectedFile& file) {
        ++rejected;
        const tarnwick::XmlRefusal& why = file.refusal;
        using Reason = tarnwick::XmlRefusalReason;
        if (why.reason == Reason::None) fail("a file was left out without a reason");
        const bool found_by_the_parser =
            why.reason == Reason::NotWellFormed || why.reason == Reason::DocumentType || why.reason == Reason::TooDeep;
        if (found_by_the_parser && why.line == 0) fail("a file the parser refused was left out without its line");
        if (why.reason == Reason::NotWellFormed && why.parser_message.empty()) {
            fail("a file the parser refused was left out without the parser's message");
        }
        (void)tarnwick::refusal_text(why);
    };
    tarnwick::Result<tarnwick::MuleProject> scanned = tarnwick::scan_project(s.project, told);
    if (!scanned) fail("the scan failed, though the folder holds an XML file");
    const tarnwick::MuleProject& project = scanned.value();
    if (rejected > 1) fail("the one XML file was told of more than once");
    if (rejected == 1 && (!project.flows.empty() || !project.configs.empty())) {
        fail("a file that was left out added to the model");
    }

    check_docx(project, s.docx);
    // The Markdown document has no check of its own here; building it runs
    // its writer under the sanitizers.
    (void)tarnwick::build_markdown(project);
    check_json(project);
    check_html(project);
    return 0;
}

// The hot parts of one generation on a large synthetic project (all content
// in one file of about 3.5 MB): the parse, the describer, the whole scan and
// each writer, each in bytes per second (of its input for the reading parts,
// of its output for the writers).
//
//   tarnwick_bench [--benchmark_filter=...] [PROJECT_FOLDER]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "doc_generator/docx/docx_container.h"
#include "doc_generator/docx/docx_content.h"
#include "doc_generator/docx/docx_parts.h"
#include "doc_generator/html_report.h"
#include "doc_generator/json_document.h"
#include "doc_generator/markdown_document.h"
#include "base/byte_scan.h"
#include "platform/file_system.h"
#include "reader/project_scan.h"
#include "reader/script_steps.h"
#include "reader/step_describer.h"
#include "reader/xml_document.h"

namespace {

using namespace tarnwick;

// Times each stage of document generation and rates it by bytes, either the bytes it reads or the
// bytes it writes. The project folder starts as the build-time TARNWICK_BENCH_PROJECT, and main
// may replace it before any benchmark runs. large_file, model and step_texts are function-local
// statics, so each loads once, on first use, from whatever folder is set then, and every later
// benchmark shares the result. The byte-search benchmarks come in pairs, a word form and a table
// form, and each pair counts the same bytes of the same input.
std::string project_folder = TARNWICK_BENCH_PROJECT;

// The path stays the same when another folder is given, so a project without this file ends the
// run as soon as a benchmark that reads it starts.
std::string large_file_path() { return project_folder + "/src/main/mule/all-flows.xml"; }

// A failed read prints the path and exits with status 1 rather than letting timings run over empty
// input.
const std::string& large_file() {
    static const std::string text = [] {
        std::optional<std::string> read = read_text_file(large_file_path(), kMaxXmlTextBytes);
        if (!read) {
            std::fprintf(stderr, "cannot read %s\n", large_file_path().c_str());
            std::exit(1);
        }
        return *read;
    }();
    return text;
}

// The scan runs once and is shared by the writer benchmarks and step_texts; a scan error prints
// its message and exits with status 1.
const MuleProject& model() {
    static const MuleProject project = [] {
        Result<MuleProject> scanned = scan_project(project_folder);
        if (!scanned) {
            std::fprintf(stderr, "cannot scan %s: %s\n", project_folder.c_str(), scanned.error().c_str());
            std::exit(1);
        }
        return std::move(scanned).value();
    }();
    return project;
}

// Each round parses the whole text again, and keeping ok() stops the compiler from dropping the
// parse; the rate is iterations times the input size.
void BM_Parse(benchmark::State& state) {
    const std::string& text = large_file();
    for (auto _ : state) {
        Result<XmlDocument> doc = XmlDocument::parse(text);
        benchmark::DoNotOptimize(doc.ok());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// Every flow of the parsed file described, as the scan does it.
void BM_DescribeSteps(benchmark::State& state) {
    const std::string& text = large_file();
    // Parsing happens here, before the loop, so the timed part is the describing alone.
    Result<XmlDocument> parsed = XmlDocument::parse(text);
    const XmlDocument& doc = parsed.value();
    const Result<Folder> project = Folder::open(project_folder);
    if (!project) {
        state.SkipWithError(project.error().c_str());
        return;
    }
    const ScriptResources resources = script_resources(project.value());
    std::vector<XmlNode> flows;
    // All node indices are walked once to collect both flow and sub-flow elements ahead of time.
    for (std::uint32_t i = 0; i < doc.node_count(); ++i) {
        XmlNode node = doc.node(i);
        if (node.is_element() && (node.local_name() == "flow" || node.local_name() == "sub-flow")) {
            flows.push_back(node);
        }
    }
    for (auto _ : state) {
        for (XmlNode flow : flows) {
            // A fresh context per flow keeps steps from piling up across flows and rounds.
            StepContext context(resources);
            describe_steps(flow, context);
            benchmark::DoNotOptimize(context.steps.data());
        }
    }
    // The rate uses the whole file's size, even though only flow and sub-flow elements are
    // described.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// The whole scan of the project folder (by default the one large file; any
// project folder given on the command line).
void BM_ScanProject(benchmark::State& state) {
    // Input bytes are summed once, before timing, from each file collect_xml_files lists; a file
    // that cannot be read adds nothing.
    std::size_t bytes = 0;
    for (const std::string& path : collect_xml_files(project_folder)) {
        if (std::optional<std::string> text = read_text_file(path, kMaxXmlTextBytes)) bytes += text->size();
    }
    for (auto _ : state) {
        Result<MuleProject> project = scan_project(project_folder);
        benchmark::DoNotOptimize(project.ok());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_DocxDocument(benchmark::State& state) {
    std::size_t bytes = 0;
    // The timed work covers both building the document model and serialising its parts.
    for (auto _ : state) {
        DocxParts parts = build_docx_parts(build_docx_document(model()));
        // bytes is reset each round, so it ends up holding the last round's output size rather
        // than a running sum.
        bytes = 0;
        for (const DocxPart& part : parts.parts) bytes += part.bytes.size();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// The packing alone, from parts built once, into a scratch file that each
// round empties (documents are written only to regular files).
void BM_DocxPacking(benchmark::State& state) {
    // Parts are built once, so only the packing is timed.
    const DocxParts parts = build_docx_parts(build_docx_document(model()));
    std::size_t bytes = 0;
    for (const DocxPart& part : parts.parts) bytes += part.bytes.size();
    const std::filesystem::path scratch_folder = std::filesystem::temp_directory_path();
    const std::string scratch_name = "tarnwick-bench-packing.docx";
    const std::filesystem::path scratch = scratch_folder / scratch_name;
    const Result<Folder> folder = Folder::open(scratch_folder.string());
    if (!folder) {
        state.SkipWithError(folder.error().c_str());
        return;
    }
    for (auto _ : state) {
        // The copy and the file creation are paused because pack_docx takes both by move, so each
        // round needs its own parts and an emptied scratch file.
        state.PauseTiming();
        DocxParts copy = parts;
        Result<OutputFile> file = OutputFile::create(folder.value(), scratch_name);
        if (!file) {
            state.SkipWithError(file.error().c_str());
            // break leaves the loop so no further rounds run after the skip.
            break;
        }
        state.ResumeTiming();
        Status packed = pack_docx(std::move(copy), std::move(file).value());
        benchmark::DoNotOptimize(packed.ok());
    }
    // The scratch file is removed and any error from that is ignored.
    std::error_code ignored;
    std::filesystem::remove(scratch, ignored);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_Markdown(benchmark::State& state) {
    std::size_t bytes = 0;
    // The rate is iterations times the size of the last Markdown text.
    for (auto _ : state) bytes = build_markdown(model()).size();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_Json(benchmark::State& state) {
    std::size_t bytes = 0;
    // value() takes the JSON result as a success.
    for (auto _ : state) bytes = build_json(model()).value().size();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_Html(benchmark::State& state) {
    std::size_t bytes = 0;
    for (auto _ : state) bytes = build_html_page(model()).size();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// The two forms of byte search, eight bytes at a time and a 256-entry table
// with a loop, for the kinds of byte the system looks for: bytes at or above
// 0x80 (the UTF-8 check, over the large file), and over the step lines of the
// model the bytes that end a plain run of a JSON string, those that HTML
// escaping replaces and those that the DOCX run-text conversion changes or
// checks. Each run finds every such byte.
struct NonAscii {
    // Both forms mark a byte of 0x80 or above, so the word and table runs find the same positions.
    static constexpr ByteTable table = make_byte_table([](unsigned char b) { return b >= 0x80; });
    static std::uint64_t marks(std::uint64_t w) { return mark_non_ascii(w); }
};
struct JsonSpecial {
    // JSON special bytes are controls below 0x20, non-ASCII bytes, the double quote and the
    // backslash, matched by the same set in both forms.
    static constexpr ByteTable table =
        make_byte_table([](unsigned char b) { return b < 0x20 || b >= 0x80 || b == '"' || b == '\\'; });
    static std::uint64_t marks(std::uint64_t w) {
        return mark_below(w, 0x20) | mark_non_ascii(w) | mark_equal(w, broadcast('"')) | mark_equal(w, broadcast('\\'));
    }
};
struct HtmlSpecial {
    // HTML looks for four ASCII bytes only, so it has no range test.
    static constexpr ByteTable table =
        make_byte_table([](unsigned char b) { return b == '&' || b == '<' || b == '>' || b == '"'; });
    static std::uint64_t marks(std::uint64_t w) {
        return mark_equal(w, broadcast('&')) | mark_equal(w, broadcast('<')) | mark_equal(w, broadcast('>')) |
               mark_equal(w, broadcast('"'));
    }
};

struct DocxSpecial {
    // DOCX uses the JSON range tests together with the HTML set plus the single quote.
    static constexpr ByteTable table = make_byte_table([](unsigned char b) {
        return b < 0x20 || b >= 0x80 || b == '&' || b == '<' || b == '>' || b == '"' || b == '\'';
    });
    static std::uint64_t marks(std::uint64_t w) {
        return mark_below(w, 0x20) | mark_non_ascii(w) | mark_equal(w, broadcast('&')) | mark_equal(w, broadcast('<')) |
               mark_equal(w, broadcast('>')) | mark_equal(w, broadcast('"')) | mark_equal(w, broadcast('\''));
    }
};

// if constexpr compiles only one search form into each instantiation.
template <typename Kind, bool kWords>
std::size_t count_bytes(std::string_view text) {
    std::size_t count = 0;
    const auto find = [&](std::size_t from) {
        if constexpr (kWords) {
            return find_marked(text, from, [](std::uint64_t w) { return Kind::marks(w); });
        } else {
            return find_in_table(text, from, Kind::table);
        }
    };
    // Each search starts one past the last hit, and a result at or past the end stops the loop.
    // For example, with JsonSpecial over a"b" (four bytes), the hits are at 1 and 3, find(4)
    // returns at least 4, and the count is 2.
    for (std::size_t at = find(0); at < text.size(); at = find(at + 1)) ++count;
    return count;
}

// The views point into the steps of the static model, which lives until the program ends.
const std::vector<std::string_view>& step_texts() {
    static const std::vector<std::string_view> texts = [] {
        std::vector<std::string_view> all;
        for (const MuleFlow& flow : model().flows) {
            for (const std::string& step : flow.steps) all.push_back(step);
        }
        return all;
    }();
    return texts;
}

template <bool kWords>
void BM_FindNonAscii(benchmark::State& state) {
    const std::string& text = large_file();
    for (auto _ : state) benchmark::DoNotOptimize(count_bytes<NonAscii, kWords>(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

template <typename Kind, bool kWords>
void BM_FindInSteps(benchmark::State& state) {
    // Step bytes are summed once; each round adds up the counts over every step line so no search
    // can be left out.
    std::size_t bytes = 0;
    for (std::string_view text : step_texts()) bytes += text.size();
    for (auto _ : state) {
        std::size_t count = 0;
        for (std::string_view text : step_texts()) count += count_bytes<Kind, kWords>(text);
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// All rates are shown in milliseconds per round.
BENCHMARK(BM_Parse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DescribeSteps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanProject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocxDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocxPacking)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Markdown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Json)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Html)->Unit(benchmark::kMillisecond);
// Each template is renamed so the word and table forms list as a pair under one prefix.
BENCHMARK_TEMPLATE(BM_FindNonAscii, true)->Name("BM_FindNonAscii/words")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FindNonAscii, false)->Name("BM_FindNonAscii/table")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FindInSteps, JsonSpecial, true)->Name("BM_FindInSteps/json_words")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FindInSteps, JsonSpecial, false)
    ->Name("BM_FindInSteps/json_table")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FindInSteps, HtmlSpecial, true)->Name("BM_FindInSteps/html_words")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FindInSteps, HtmlSpecial, false)
    ->Name("BM_FindInSteps/html_table")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FindInSteps, DocxSpecial, true)->Name("BM_FindInSteps/docx_words")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FindInSteps, DocxSpecial, false)
    ->Name("BM_FindInSteps/docx_table")
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Initialize strips the benchmark flags from argv, so the argv[1] left over is the project
    // folder.
    benchmark::Initialize(&argc, argv);
    // This must come before RunSpecifiedBenchmarks, because the statics read project_folder on
    // first use; arguments after the first are ignored.
    if (argc > 1) project_folder = argv[1];
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

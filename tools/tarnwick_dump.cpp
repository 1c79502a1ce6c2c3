// tarnwick-dump PROJECT_PATH: reads a Mule project and prints its
// documentation model as JSON, to see what the reader found. Each XML file
// the reader left out gets one line on standard error: its path, as the file
// system gives it, and why.
#include <cstdio>
#include <new>
#include <string>

#include "doc_generator/json_document.h"
#include "platform/file_system.h"
#include "reader/project_scan.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tarnwick-dump PROJECT_PATH\n");
        return 2;
    }
    tarnwick::ignore_file_size_signal();
    try {
        const auto report = [](const tarnwick::RejectedFile& rejected) {
            const std::string reason = tarnwick::refusal_text(rejected.refusal);
            std::fwrite(rejected.path.data(), 1, rejected.path.size(), stderr);
            std::fprintf(stderr, ": %s\n", reason.c_str());
        };
        tarnwick::Result<tarnwick::MuleProject> project = tarnwick::scan_project(argv[1], report);
        if (!project) {
            std::fprintf(stderr, "%s\n", project.error().c_str());
            return 1;
        }
        tarnwick::Result<std::string> json = tarnwick::build_json(project.value());
        if (!json) {
            std::fprintf(stderr, "%s\n", json.error().c_str());
            return 1;
        }
        std::fwrite(json.value().data(), 1, json.value().size(), stdout);
        std::fputc('\n', stdout);
        return 0;
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "%s\n", tarnwick::kOutOfMemoryError.data());
        return 1;
    }
}

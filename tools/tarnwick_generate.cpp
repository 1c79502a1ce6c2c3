// tarnwick-generate PROJECT_PATH: one generation without the window. Prints
// the answer the page would get: the DOCX path, or the error text. The path
// is used as the bytes it was given, so a folder whose name is not UTF-8
// works as any other.
#include <cstdio>
#include <new>
#include <string>

#include "main/command.h"
#include "platform/file_system.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tarnwick-generate PROJECT_PATH\n");
        return 2;
    }
    // A document that reaches the file-size limit fails with its error.
    tarnwick::ignore_file_size_signal();
    try {
        tarnwick::Result<std::string> outcome = tarnwick::generate_document(argv[1]);
        if (!outcome) {
            std::fprintf(stderr, "%s\n", outcome.error().c_str());
            return 1;
        }
        std::printf("%s\n", outcome.value().c_str());
        return 0;
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "%s\n", tarnwick::kOutOfMemoryError.data());
        return 1;
    }
}

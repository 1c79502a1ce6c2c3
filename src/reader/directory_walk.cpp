/*
 * Walks a folder tree depth first without recursion, keeping one open directory_iterator per
 * folder on the current branch. visit is called for each entry before the walk descends into it.
 * Entries below the start are judged by symlink_status, so links there are never entered, and
 * enter can veto a folder by name. Helpers also split a path's last name and its extension.
 */
#include "reader/directory_walk.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "model/text_utils.h"

namespace tarnwick {

namespace fs = std::filesystem;

void walk_directory(const std::string& start, const std::function<void(const std::string&)>& visit,
                    const std::function<bool(std::string_view)>& enter) {
    std::error_code ec;
    const fs::path start_path(start);
    // The start itself is followed when it is a link.
    const fs::file_status start_status = fs::status(start_path, ec);
    if (ec || !fs::exists(start_status)) return;
    visit(utf8_lossy(start));
    if (!fs::is_directory(start_status)) return;

    // One open listing per folder on the current branch; an error in one
    // folder ends only that folder's listing.
    std::vector<fs::directory_iterator> stack;
    fs::directory_iterator first(start_path, ec);
    if (ec) return;
    stack.push_back(std::move(first));
    while (!stack.empty()) {
        fs::directory_iterator& it = stack.back();
        // An exhausted iterator means its folder is done. Popping it returns to the parent's
        // listing, which already points past this folder.
        if (it == fs::directory_iterator()) {
            stack.pop_back();
            continue;
        }
        const fs::directory_entry entry = *it;
        // The iterator is advanced before the entry is visited or entered, so a pushed child
        // listing leaves this one at the next sibling.
        it.increment(ec);
        if (ec) {
            // The rest of this folder cannot be listed; what was read stays.
            stack.back() = fs::directory_iterator();
            ec.clear();
        }
        const fs::file_status status = entry.symlink_status(ec);
        if (ec) {  // vanished since it was listed
            ec.clear();
            continue;
        }
        const std::string path_text = utf8_lossy(entry.path().native());
        visit(path_text);
        if (fs::is_directory(status) && enter(entry.path().filename().native())) {
            fs::directory_iterator inner(entry.path(), ec);
            if (ec) {
                ec.clear();
                continue;
            }
            stack.push_back(std::move(inner));
        }
    }
}

std::string_view last_path_name(std::string_view path) {
    std::size_t end = path.size();
    while (true) {
        while (end > 0 && path[end - 1] == '/') --end;
        if (end == 0) return {};
        // Example: "a/b/./" drops the trailing slash and finds ".". It then steps back to "a/b/",
        // drops that slash, and returns "b".
        std::size_t begin = path.rfind('/', end - 1);
        begin = begin == std::string_view::npos ? 0 : begin + 1;
        const std::string_view name = path.substr(begin, end - begin);
        if (name == ".") {
            end = begin;
            continue;
        }
        if (name == "..") return {};
        return name;
    }
}

std::string_view path_extension(std::string_view path) {
    const std::string_view name = last_path_name(path);
    const std::size_t dot = name.rfind('.');
    // A leading dot, as in ".profile", counts as no extension; "a.tar.gz" gives "gz".
    if (dot == std::string_view::npos || dot == 0) return {};
    return name.substr(dot + 1);
}

}  // namespace tarnwick

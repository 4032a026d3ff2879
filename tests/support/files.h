// files.h - the files a test makes and reads back: a fresh temporary
// directory (open to every user, as a child that gave up root needs), a
// whole file's bytes, and a tree removed (POSIX).
//
//     const std::string dir = e2e::make_temp_dir();   // "/tmp/tarvel-e2e-Ab12Cd"
//     bool there = false;
//     std::string bytes = e2e::read_file(dir + "/tarvel.out", &there);  // "" and false: none
//     e2e::remove_tree(dir);
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace e2e {

inline std::string read_file(const std::string& path, bool* exists = nullptr) {
    std::ifstream f(path, std::ios::binary);
    if (exists) *exists = static_cast<bool>(f);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

inline std::string make_temp_dir() {
    const char* base = std::getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/tarvel-e2e-XXXXXX";
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) return {};
    chmod(buf.data(), 0777); // an unprivileged child must be able to work here
    return buf.data();
}

// Removes `dir` and everything below it, also what a test left without
// the rights to look into (a directory of mode 0555 or 0000 first made
// open again); a leftover temporary directory is harmless.
inline void remove_tree(const std::string& dir) {
    if (dir.empty()) return;
    std::error_code ec;
    namespace fs = std::filesystem;
    for (auto it = fs::recursive_directory_iterator(dir, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_directory(ec) && !it->is_symlink(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir, ec);
}

} // namespace e2e

// Path and file helpers of the filter.
#include "filter/core/gfile.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "filter/core/gstring.h"

// Reads text lines, edits paths, looks up home folders and creates temporary files on top of the
// POSIX calls. appendToPath and makePathAbsolute change the GString they are given and return it,
// while getHomeDir, getCurrentDir, grabPath and openTempFile hand out new ones for the caller to
// delete. Tilde expansion goes through getHomeDir for a bare tilde and through homeOfUser for a
// named user. Failures show as null, false, 0, an empty string or a path left as it was.
char* getLine(char* buf, int size, FILE* f)
{
    int i = 0;
    while (i < size - 1) {
        int c = std::fgetc(f);
        if (c == EOF)
            break;
        buf[i++] = static_cast<char>(c);
        if (c == '\n')
            break;
        // A CR ends the line alone or with an LF behind it, so one byte is read ahead. Anything
        // that is not stored is pushed back for the next call: with size 4 and "ab\r\n", i is 3
        // after the CR, and the LF no longer fits beside the terminator.
        if (c == '\r') {
            c = std::fgetc(f);
            if (c == '\n' && i < size - 1) {
                buf[i++] = '\n';
            } else if (c != EOF) {
                std::ungetc(c, f);
            }
            break;
        }
    }
    if (size > 0)
        buf[i] = '\0';
    // Null means that no byte was read; an empty line still returns its line end.
    return i == 0 ? nullptr : buf;
}

GString* appendToPath(GString* path, const char* name)
{
    if (std::strcmp(name, ".") == 0)
        return path;
    if (std::strcmp(name, "..") == 0) {
        int i = path->getLength() - 1;
        while (i >= 0 && path->getChar(i) != '/')
            --i;
        // The last slash goes with its component: "/usr/lib" has i = 4 and becomes "/usr". A slash
        // at index 0 is the root and must stay, and a single relative name such as "abc" becomes
        // "..".
        if (i > 0) {
            path->del(i, path->getLength() - i);
        } else if (i == 0) {
            path->clear()->append('/');
        } else {
            path->clear()->append("..");
        }
        return path;
    }
    if (path->getLength() > 0 && path->getChar(path->getLength() - 1) != '/')
        path->append('/');
    path->append(name);
    return path;
}

namespace {

// The home folder of a password-database entry, or empty.
std::string homeOfUser(const char* user)
{
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* result = nullptr;
    // A missing user gives return code 0 with a null result, so both are tested. pw_dir points
    // into buf, and the returned std::string copies it before buf is destroyed.
    if (getpwnam_r(user, &pw, buf.data(), buf.size(), &result) == 0 && result && result->pw_dir)
        return result->pw_dir;
    return {};
}

std::string homeOfUid(uid_t uid)
{
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* result = nullptr;
    if (getpwuid_r(uid, &pw, buf.data(), buf.size(), &result) == 0 && result && result->pw_dir)
        return result->pw_dir;
    return {};
}

}  // namespace

// HOME wins whenever it is set, even to an empty value. After that the password database is asked
// by USER, or by uid only when USER is unset; "." stands in when no entry is found.
GString* getHomeDir()
{
    if (const char* home = std::getenv("HOME"))
        return new GString(home);
    std::string dir;
    if (const char* user = std::getenv("USER")) {
        dir = homeOfUser(user);
    } else {
        dir = homeOfUid(getuid());
    }
    return new GString(dir.empty() ? "." : dir.c_str());
}

GString* getCurrentDir()
{
    char buf[1025];
    if (getcwd(buf, sizeof(buf)))
        return new GString(buf);
    return new GString();
}

GString* makePathAbsolute(GString* path)
{
    if (path->getLength() > 0 && path->getChar(0) == '~') {
        // A bare tilde or "~/" means the current user; only the tilde is removed, so "~/x" keeps
        // its "/x" behind the inserted home.
        if (path->getLength() == 1 || path->getChar(1) == '/') {
            GString* home = getHomeDir();
            path->del(0, 1);
            path->insert(0, home);
            delete home;
            return path;
        }
        // p and slash point into the path's own buffer and end with the next change, so the name
        // is copied into user before del and insert run.
        const char* p = path->getCString() + 1;
        const char* slash = std::strchr(p, '/');
        int n = slash ? static_cast<int>(slash - p) : static_cast<int>(std::strlen(p));
        if (n > 1024)
            n = 1024;
        std::string user(p, n);
        std::string home = homeOfUser(user.c_str());
        // An unknown user leaves the path untouched, tilde included; it is not made relative to
        // the current folder.
        if (!home.empty()) {
            path->del(0, 1 + n);
            path->insert(0, home.c_str());
        }
        return path;
    }
    if (path->getLength() == 0 || path->getChar(0) != '/') {
        char buf[1025];
        if (getcwd(buf, sizeof(buf))) {
            // Both inserts go to index 0, so the separator goes in first and ends up behind the
            // folder: "rel" becomes "/rel", then "/cwd/rel".
            path->insert(0, '/');
            path->insert(0, buf);
        }
    }
    return path;
}

bool isAbsolutePath(const char* path)
{
    return path[0] == '/';
}

GString* grabPath(const char* path)
{
    const char* p = std::strrchr(path, '/');
    if (p)
        return new GString(path, static_cast<int>(p - path));
    return new GString();
}

time_t getModTime(const char* fileName)
{
    struct stat st {};
    // 0 doubles as the failure value, so a file stamped at the epoch itself looks the same as a
    // missing one.
    if (stat(fileName, &st) != 0)
        return 0;
    return st.st_mtime;
}

bool executeCommand(const char* cmd)
{
    return std::system(cmd) == 0;
}

bool openTempFile(GString** name, FILE** f, const char* mode, const char* ext)
{
    *name = nullptr;
    *f = nullptr;
    const char* dir = std::getenv("TMPDIR");
    if (!dir || !*dir)
        dir = "/tmp";
    std::string templ = std::string(dir) + "/XXXXXX";
    // mkstemps needs the suffix length to find the six X characters, which must stand directly
    // before the extension.
    int suffixLen = 0;
    if (ext && *ext) {
        templ += ext;
        suffixLen = static_cast<int>(std::strlen(ext));
    }
    // mkstemps writes the chosen name over the template, hence a writable, terminated copy.
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    // mkstemps creates the file 0600 with O_EXCL, so nobody can plant it first.
    int fd = mkstemps(buf.data(), suffixLen);
    if (fd < 0)
        return false;
    FILE* stream = fdopen(fd, mode);
    if (!stream) {
        close(fd);
        // The file already exists at this point, so a failed fdopen must remove it as well as
        // close the descriptor.
        unlink(buf.data());
        return false;
    }
    *name = new GString(buf.data());
    *f = stream;
    return true;
}

GDirEntry::GDirEntry(const char* dirPath, const char* nameA, bool doStat) : name(new GString(nameA))
{
    if (doStat) {
        std::string full = std::string(dirPath) + "/" + nameA;
        struct stat st {};
        // stat follows symbolic links, so a link to a folder counts as a folder; a failed stat
        // gives false.
        dir = stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
}

GDirEntry::~GDirEntry() = default;

// Only the path and the flag are stored; the folder is not opened here.
GDir::GDir(const char* nameA, bool doStatA) : path(new GString(nameA)), doStat(doStatA)
{}

GDir::~GDir() = default;

#pragma once
// Path and file helpers of the filter: lines, paths, home folder, temporary files.

#include <cstdio>
#include <ctime>
#include <memory>

#include "filter/core/gstring.h"

// Reads at most size - 1 bytes up to and including a "\n", "\r" or "\r\n";
// always terminates buf. null when nothing could be read, else buf.
char* getLine(char* buf, int size, FILE* f);

// Appends name to path in place ("." stays, ".." drops the last component)
// and returns path.
GString* appendToPath(GString* path, const char* name);

// New strings owned by the caller.
GString* getHomeDir();
// Empty when the current folder cannot be read.
GString* getCurrentDir();
// Expands "~" and "~user" and puts the current folder before relative
// paths, in place; returns path.
GString* makePathAbsolute(GString* path);
bool isAbsolutePath(const char* path);
// The part of path before its last "/" (empty when none); owned by the caller.
GString* grabPath(const char* path);
// The modification time in seconds, 0 when the file cannot be read.
time_t getModTime(const char* fileName);

// Runs cmd through the shell; true when it returns 0. Internal: never pass
// text taken from a job to it.
bool executeCommand(const char* cmd);

// Creates a new file with a unique, unpredictable name in $TMPDIR (or /tmp),
// mode 0600, and opens it with mode. On success *name (owned by the caller)
// and *f are set; ext, when given, ends the name. false on failure, with
// *name null.
bool openTempFile(GString** name, FILE** f, const char* mode, const char* ext);

// One folder entry: its name and, when asked, whether it is a folder.
class GDirEntry {
public:
    GDirEntry(const char* dirPath, const char* nameA, bool doStat);
    GDirEntry(const GDirEntry&) = delete;
    GDirEntry& operator=(const GDirEntry&) = delete;
    ~GDirEntry();
    GString* getName() { return name.get(); }
    bool isDir() const { return dir; }

private:
    std::unique_ptr<GString> name;
    bool dir = false;
};

// A folder listing that lists nothing: the filter never walks folders.
class GDir {
public:
    GDir(const char* nameA, bool doStatA = true);
    GDir(const GDir&) = delete;
    GDir& operator=(const GDir&) = delete;
    ~GDir();
    // Always null.
    GDirEntry* getNextEntry() { return nullptr; }
    void rewind() {}

    GString* getPath() { return path.get(); }
    bool getDoStat() const { return doStat; }

private:
    std::unique_ptr<GString> path;
    bool doStat;
};

#pragma once
// Hand-written page trees for the document tests, the job-run tests, the
// fuzz target and the benchmark: inherited attributes, deep and looping
// trees, rotations and crop boxes, each page with a small content stream.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "pdf_files.h"

namespace page_tree_fixtures {

struct Fixture {
    std::string name;  // file name, "....pdf"
    pdf_files::PdfBuilder pdf;
    bool passesQpdfCheck = true;  // false for trees broken on purpose
};

// Builds a tree from a compact description: nodes are added with pages()
// and kids(), objects numbered in call order after the catalog (1).
class TreeBuilder {
public:
    TreeBuilder();
    // A Pages node with the extra entries (e.g. "/Rotate 90"); returns its number.
    int pagesNode(const std::string& extra = {});
    // A Page with the extra entries and a content stream; returns its number.
    int page(const std::string& extra = {});
    // Sets the node's Kids (and Count, the number of pages below it, unless
    // count is given).
    void kids(int node, const std::vector<int>& kidNums, int count = -1);
    // The catalog points at root.
    pdf_files::PdfBuilder build(int root);

private:
    struct Node {
        std::string extra;
        std::vector<int> kids;
        int count = -1;
        bool isPage = false;
        int parent = 0;
        int contents = 0;
    };
    int next_ = 2;
    std::map<int, Node> nodes_;  // by object number
    Node* find(int num);
    int countPages(int num, int depth);
};

// Every hand-written fixture.
std::vector<Fixture> handWritten();

// A tree whose Pages nodes nest depth levels, one page at the bottom.
pdf_files::PdfBuilder chain(int depth);
// A flat tree of n pages sharing one Resources dictionary on the root.
pdf_files::PdfBuilder flat(int n);

// Documentation PDFs of Debian packages that bootstrap installs, unpacked
// into folder: a text-heavy manual and a colour document with photographs
// and vector art, both over 30 pages. Missing entries when a package is not
// installed.
struct DebianDocument {
    std::string name;
    std::filesystem::path path;
};
std::vector<DebianDocument> debianDocuments(const std::filesystem::path& folder);

// Writes the fixture into folder; its path.
std::filesystem::path write(const Fixture& f, const std::filesystem::path& folder);

}  // namespace page_tree_fixtures

// Hand-written page trees for the document and job-run tests.

#include "page_tree_fixtures.h"

#include <fstream>
#include <stdexcept>

#include "test_support/run_command.h"

namespace page_tree_fixtures {

namespace {

// A visible mark per page: a filled square and a line of text.
std::string pageContent(int n)
{
    // The width runs from 10 to 59 and starts over after 50 pages: page 2 gets a 12 x 20 square,
    // whose coordinates page_loop_test.cpp checks, so a change here shows up there.
    return "q 0 0 1 rg 72 72 " + std::to_string(10 + n % 50) + " 20 re f Q BT /F1 12 Tf 72 720 Td (page) Tj ET";
}

const char* kResources = "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>";

}  // namespace

TreeBuilder::TreeBuilder() = default;

TreeBuilder::Node* TreeBuilder::find(int num)
{
    const auto it = nodes_.find(num);
    return it == nodes_.end() ? nullptr : &it->second;
}

// Numbers start at 2 because 1 is the catalog, so a root made first is object 2; flat() depends on
// that. The -1 leaves Count to build(), and parent 0 means no parent yet.
int TreeBuilder::pagesNode(const std::string& extra)
{
    const int num = next_++;
    nodes_.emplace(num, Node{extra, {}, -1, false, 0, 0});
    return num;
}

// Takes two numbers, the page's own and the next one for its content stream; flat() relies on the
// stream being the page's number plus one.
int TreeBuilder::page(const std::string& extra)
{
    const int num = next_++;
    const int contents = next_++;
    nodes_.emplace(num, Node{extra, {}, -1, true, 0, contents});
    return num;
}

// Sets both ends of the link. A kid keeps the first parent it was given, even if a later call
// lists it again, and a number without a node just stays in Kids.
void TreeBuilder::kids(int node, const std::vector<int>& kidNums, int count)
{
    Node* n = find(node);
    if (n == nullptr || n->isPage) {
        throw std::invalid_argument("kids of a missing node or a page");
    }
    n->kids = kidNums;
    n->count = count;
    for (int k : kidNums) {
        if (Node* kid = find(k); kid != nullptr && kid->parent == 0) {
            kid->parent = node;
        }
    }
}

// The depth limit ends the recursion in a tree that loops, but each lap counts the same pages
// again, so such a tree needs explicit counts in kids().
int TreeBuilder::countPages(int num, int depth)
{
    Node* n = find(num);
    if (n == nullptr || depth > 1000) {
        return 0;
    }
    if (n->isPage) {
        return 1;
    }
    int total = 0;
    for (int k : n->kids) {
        total += countPages(k, depth + 1);
    }
    return total;
}

pdf_files::PdfBuilder TreeBuilder::build(int root)
{
    pdf_files::PdfBuilder b;
    b.object(1, "<< /Type /Catalog /Pages " + std::to_string(root) + " 0 R >>");
    int pageNo = 0;
    // The map runs in object-number order, so pageNo follows the order of the page() calls, not
    // that of Kids; the square's width matches the page number if pages are created in reading
    // order.
    for (auto& [num, node] : nodes_) {
        std::string body = node.isPage ? "<< /Type /Page" : "<< /Type /Pages";
        if (node.parent != 0) {
            body += " /Parent " + std::to_string(node.parent) + " 0 R";
        }
        if (node.isPage) {
            body += " /Contents " + std::to_string(node.contents) + " 0 R";
            b.stream(node.contents, "", pageContent(++pageNo));
        } else {
            body += " /Kids [";
            for (int k : node.kids) {
                body += " " + std::to_string(k) + " 0 R";
            }
            const int count = node.count >= 0 ? node.count : countPages(num, 0);
            body += " ] /Count " + std::to_string(count);
        }
        if (!node.extra.empty()) {
            body += " " + node.extra;
        }
        body += " >>";
        b.object(num, body);
    }
    return b;
}

// depth counts the root: chain(100) makes 100 Pages nodes, objects 2 to 101, and the page is 102.
// MediaBox and Resources stand on the root alone, so a reader has to climb all the Parent links to
// find them.
pdf_files::PdfBuilder chain(int depth)
{
    TreeBuilder t;
    const int root = t.pagesNode(std::string("/MediaBox [0 0 400 500] /Resources ") + kResources);
    int parent = root;
    for (int i = 1; i < depth; ++i) {
        const int node = t.pagesNode();
        t.kids(parent, {node});
        parent = node;
    }
    t.kids(parent, {t.page()});
    return t.build(root);
}

// For n = 5 the pages are objects 3, 5, 7, 9 and 11, the last content stream is 12, and Resources
// is 2 * 5 + 3 = 13.
pdf_files::PdfBuilder flat(int n)
{
    TreeBuilder t;
    const int root = t.pagesNode();
    std::vector<int> pages;
    for (int i = 0; i < n; ++i) {
        pages.push_back(t.page());
    }
    t.kids(root, pages);
    // Every page names the one Resources object, the last number.
    const int resources = 2 * n + 3;
    pdf_files::PdfBuilder b = t.build(root);
    for (int i = 0; i < n; ++i) {
        // Gives the page's number a body with its own MediaBox and the shared Resources, neither
        // of which build() wrote. The parent is a fixed 2, so the root must stay the first node
        // created.
        b.object(pages[static_cast<size_t>(i)],
                 "<< /Type /Page /Parent 2 0 R /Contents " + std::to_string(pages[static_cast<size_t>(i)] + 1) +
                     " 0 R /MediaBox [0 0 612 792] /Resources " + std::to_string(resources) + " 0 R >>");
    }
    b.object(resources, kResources);
    return b;
}

std::vector<Fixture> handWritten()
{
    std::vector<Fixture> out;
    const std::string res = std::string("/Resources ") + kResources;

    {  // Resources, MediaBox and Rotate on the root; a middle node adds a CropBox.
        TreeBuilder t;
        const int root = t.pagesNode("/MediaBox [10 20 622 812] /Rotate 90 " + res);
        const int mid = t.pagesNode("/CropBox [20 30 600 800]");
        const int p1 = t.page();
        // p1 takes everything from the root; p2 replaces the MediaBox but still inherits Rotate 90
        // and a CropBox larger than its own page; p3's explicit 0 overrides the inherited 90, so
        // zero must not be read as absent.
        const int p2 = t.page("/MediaBox [0 0 300 400]");
        const int p3 = t.page("/Rotate 0");
        t.kids(mid, {p2, p3});
        t.kids(root, {p1, mid});
        out.push_back({"inherit.pdf", t.build(root)});
    }
    {  // A MediaBox only on the grandparent; a page without Resources of its own.
        TreeBuilder t;
        const int root = t.pagesNode("/MediaBox [50 50 645 892] " + res);
        const int mid = t.pagesNode();
        const int p1 = t.page();
        const int p2 = t.page("/Rotate 180");
        t.kids(mid, {p1, p2});
        t.kids(root, {mid});
        out.push_back({"grandparent.pdf", t.build(root)});
    }
    {  // Rotations as stored: -90, 450, 720, 270 inherited.
        TreeBuilder t;
        const int root = t.pagesNode("/MediaBox [0 0 612 792] " + res);
        const int turned = t.pagesNode("/Rotate 270");
        // page_loop_test.cpp shows these after one step into range: -90 becomes 270, 450 becomes
        // 90, and 720 becomes 360, not 0.
        const int p1 = t.page("/Rotate -90");
        const int p2 = t.page("/Rotate 450");
        const int p3 = t.page("/Rotate 720");
        const int p4 = t.page();
        t.kids(turned, {p4});
        t.kids(root, {p1, p2, p3, turned});
        out.push_back({"rotate.pdf", t.build(root)});
    }
    {  // Crop boxes around the quarter rule (media 400 x 800).
        TreeBuilder t;
        // The share is the trimmed amount over the crop box's size, not the media's: 80 / 320 =
        // 0.25 and 82 / 318 = 0.258, so the pairs sit on and just past the limit.
        const int root = t.pagesNode("/MediaBox [0 0 400 800] " + res);
        std::vector<int> pages = {
            // 80 trimmed of a 320 wide box: exactly a quarter.
            t.page("/CropBox [40 0 360 800]"),
            // 82 of 318: more than a quarter.
            t.page("/CropBox [41 0 359 800]"),
            // vertically 160 of 640: exactly a quarter.
            t.page("/CropBox [0 80 400 720]"),
            // vertically 162 of 638.
            t.page("/CropBox [0 81 400 719]"),
            // the media box itself.
            t.page("/CropBox [0 0 400 800]"),
            // a landscape media box of its own (w > h), no crop box.
            t.page("/MediaBox [0 0 842 595]"),
        };
        t.kids(root, pages);
        out.push_back({"cropbox.pdf", t.build(root)});
    }
    out.push_back({"deep.pdf", chain(100)});
    {  // Pages and Pages nodes mixed at one level.
        TreeBuilder t;
        const int root = t.pagesNode("/MediaBox [0 0 612 792] " + res);
        const int mid = t.pagesNode();
        const int p1 = t.page();
        const int p2 = t.page();
        const int p3 = t.page();
        t.kids(mid, {p2});
        t.kids(root, {p1, mid, p3});
        out.push_back({"mixed.pdf", t.build(root)});
    }
    {  // A node whose Kids lead back to the root: broken on purpose.
        TreeBuilder t;
        const int root = t.pagesNode("/MediaBox [0 0 612 792] " + res);
        const int mid = t.pagesNode();
        const int p1 = t.page();
        const int p2 = t.page();
        // Listing root as a kid also makes mid its Parent, so the loop runs upwards as well as
        // down. The counts 1 and 2 are what the tree would have without the link back.
        t.kids(mid, {p2, root}, 1);
        t.kids(root, {p1, mid}, 2);
        out.push_back({"cyclic.pdf", t.build(root), false});
    }
    return out;
}

std::vector<DebianDocument> debianDocuments(const std::filesystem::path& folder)
{
    const std::pair<const char*, const char*> sources[] = {
        {"text-manual.pdf", "/usr/share/doc/bzip2/manual.pdf.gz"},
        {"colour-tutorial.pdf", "/usr/share/doc/liblcms2-dev/LittleCMS2.14 tutorial.pdf.gz"},
    };
    // The manual comes first, which the fuzz test's front() counts on; if it cannot be unpacked,
    // the tutorial moves up.
    std::vector<DebianDocument> out;
    for (const auto& [name, source] : sources) {
        const auto r = test_support::runCommand({"gzip", "-dc", source});
        if (r.exitCode != 0 || r.out.empty()) {
            continue;
        }
        const auto path = folder / name;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is handed out.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << r.out;
        out.push_back({name, path});
    }
    return out;
}

std::filesystem::path write(const Fixture& f, const std::filesystem::path& folder)
{
    const auto path = folder / f.name;
    f.pdf.write(path);
    return path;
}

}  // namespace page_tree_fixtures

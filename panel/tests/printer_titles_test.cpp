// The printer popup's titles and the launch event's label.

#include "panel/printer_titles.h"

#include <gtest/gtest.h>

namespace {

using panel::PrinterEntry;

// Checks the titles built for the printer popup and the label for a launch event. A popup title is
// a prefix chosen by I/O type and system version, followed by the printer's name. When it equals
// an earlier title, ignoring case, the queue name is added in brackets, again and again until no
// earlier title matches. The label takes no system version.
constexpr uint32_t kOS105 = 0x100500;
constexpr uint32_t kOS106 = 0x100600;
constexpr char kUSB[] = "USB: ";

TEST(PrinterTitles, PrefixesByIOTypeAndSystem)
{
    const std::vector<PrinterEntry> entries = {
        {"Laser", "q1", 1}, {"Laser", "q2", 2}, {"Office", "q3", 3}, {"Hall", "q4", 4}, {"Away", "q5", 10}};
    EXPECT_EQ(panel::popupTitles(entries, kOS106, kUSB),
              (std::vector<std::string>{"USB: Laser", "FireWire  Laser", "AppleTalk  Office", "TCP/IP  Hall", "Away"}));
    // On 10.5 types 2 and 10 both give an empty title. The first stays empty; the second collides
    // with it and becomes its bracketed queue name alone.
    EXPECT_EQ(panel::popupTitles(entries, kOS105, kUSB),
              (std::vector<std::string>{"USB: Laser", "", "AppleTalk  Office", "TCP/IP  Hall", " (q5)"}))
        << "an empty title meets the earlier empty one";
}

TEST(PrinterTitles, DuplicatesGetTheirQueueName)
{
    struct Case {
        const char* name;
        std::vector<PrinterEntry> entries;
        std::vector<std::string> titles;
    };
    // Comparison covers the whole title with its prefix, so equal names on different connections
    // don't collide. In the grown-title case the third entry becomes "Laser (b)", meets the
    // second, and gains "(b)" once more.
    const Case cases[] = {
        {"two alike", {{"Laser", "a", 4}, {"Laser", "b", 4}}, {"TCP/IP  Laser", "TCP/IP  Laser (b)"}},
        {"case ignored", {{"Laser", "a", 4}, {"LASER", "b", 4}}, {"TCP/IP  Laser", "TCP/IP  LASER (b)"}},
        {"three alike",
         {{"Laser", "a", 4}, {"Laser", "b", 4}, {"Laser", "c", 4}},
         {"TCP/IP  Laser", "TCP/IP  Laser (b)", "TCP/IP  Laser (c)"}},
        {"grown title meets an earlier one",
         {{"Laser", "a", 4}, {"Laser (b)", "x", 4}, {"Laser", "b", 4}},
         {"TCP/IP  Laser", "TCP/IP  Laser (b)", "TCP/IP  Laser (b) (b)"}},
        {"other types apart", {{"Laser", "a", 1}, {"Laser", "b", 4}}, {"USB: Laser", "TCP/IP  Laser"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(panel::popupTitles(c.entries, kOS106, kUSB), c.titles);
    }
}

// Type 10 gets the USB prefix here, although the popup gives it none.
TEST(PrinterTitles, LaunchLabel)
{
    EXPECT_EQ(panel::launchLabel(3, "Office", kUSB), "AppleTalk  Office");
    EXPECT_EQ(panel::launchLabel(4, "Hall", kUSB), "TCP/IP  Hall");
    EXPECT_EQ(panel::launchLabel(1, "Desk", kUSB), "USB: Desk");
    EXPECT_EQ(panel::launchLabel(10, "", kUSB), "USB: ");
}

}  // namespace

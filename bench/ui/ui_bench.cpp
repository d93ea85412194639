// The windows' speed on Qt's offscreen platform, each beside a plain
// baseline in the same run: work posted from a worker thread until it runs
// on the UI thread (baseline: a condition variable handing over between
// two threads), a table view filled with 1,000 rows and painted (baseline:
// Qt's own QTableWidget with the same cells), and a program's start to its
// first paint (the gallery; baseline: a bare Qt window).

#include <QApplication>
#include <QEventLoop>
#include <QTableWidget>

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/qt_bench_main.h"
#include "platform/ui/qt/application.h"

namespace {

namespace ui = platform::ui;
using Clock = std::chrono::steady_clock;

// Compares the platform layer's thread hand-off, table filling and program start with plain
// counterparts. The hand-off pair times itself and feeds its samples to reportMedian, while the
// table pair pauses the clock to empty the table between rounds. The start pair spawns a program,
// collects its stderr through a pipe and picks the paint time out of the text. The benchmarks use
// gApp without a null check, so it has to be set before they run.
ui::qt::Application* gApp = nullptr;

double microseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

// Sorts the caller's samples in place and needs at least one. With 2000 samples the median is the
// one at index 1000 and p90 the one at index 1800.
void reportMedian(benchmark::State& state, std::vector<double>& samples)
{
    std::sort(samples.begin(), samples.end());
    state.counters["median_us"] = samples[samples.size() / 2];
    state.counters["p90_us"] = samples[samples.size() * 9 / 10];
}

// A worker thread posts; the UI thread, waiting in Qt's event loop, runs it.
void BM_PostToUIThread(benchmark::State& state)
{
    std::vector<double> samples;
    for (auto _ : state) {
        Clock::time_point posted;
        Clock::time_point ran;
        QEventLoop wait;
        // The poster is fetched on the UI thread, before the worker starts, and moved into the
        // worker's closure; the other locals are captured by reference.
        std::thread worker([&, poster = gApp->loop().poster()] {
            posted = Clock::now();
            poster.post([&] {
                ran = Clock::now();
                wait.quit();
            });
        });
        // Returns once the posted work has called quit; that work refers to this round's locals,
        // so the round must not end before it has run.
        wait.exec();
        worker.join();
        // Only the span from post to run counts, which leaves out creating and joining the thread.
        state.SetIterationTime(std::chrono::duration<double>(ran - posted).count());
        samples.push_back(microseconds(ran - posted));
    }
    reportMedian(state, samples);
}
BENCHMARK(BM_PostToUIThread)->UseManualTime()->Iterations(2000);

void BM_ConditionVariableHandOff(benchmark::State& state)
{
    std::vector<double> samples;
    for (auto _ : state) {
        std::mutex m;
        std::condition_variable cv;
        bool ready = false;
        Clock::time_point posted;
        std::thread worker([&] {
            // posted is taken with the mutex held, so the measured span includes releasing it and
            // the waiter getting it back.
            std::lock_guard lock(m);
            posted = Clock::now();
            ready = true;
            cv.notify_one();
        });
        {
            std::unique_lock lock(m);
            // The predicate covers a worker that notifies before this thread waits: ready is
            // already true and the wait returns at once.
            cv.wait(lock, [&] { return ready; });
        }
        const Clock::time_point ran = Clock::now();
        worker.join();
        state.SetIterationTime(std::chrono::duration<double>(ran - posted).count());
        samples.push_back(microseconds(ran - posted));
    }
    reportMedian(state, samples);
}
BENCHMARK(BM_ConditionVariableHandOff)->UseManualTime()->Iterations(2000);

constexpr int kRows = 1000;

std::vector<std::vector<std::string>> jobRows()
{
    std::vector<std::vector<std::string>> rows;
    for (int r = 0; r < kRows; ++r) {
        // Four cells per row, in the column order of both tables; row 0 is "1", "document-0.pdf",
        // "Waiting", "user".
        rows.push_back({std::to_string(r + 1), "document-" + std::to_string(r) + ".pdf", "Waiting", "user"});
    }
    return rows;
}

struct QuietTable : ui::TableView::Listener {
    void tableSelectionChanged(ui::TableView&) override {}
};
struct QuietWindow : ui::Window::Listener {
    void windowShouldClose(ui::Window&) override {}
};

void BM_TableViewFill1000Rows(benchmark::State& state)
{
    // Declared first so that the listeners outlive the local window and table handles created with
    // them.
    QuietWindow windowActions;
    QuietTable tableActions;
    auto window = gApp->views().window("Jobs", ui::WindowKind::Normal, windowActions);
    auto table = gApp->views().tableView("Table", tableActions);
    table->setColumns({{"no", "No.", 50}, {"document", "Document", 200}, {"state", "State"}, {"user", "User"}});
    window->setContent(ui::column({table}));
    window->show();
    // Handles the events of the first showing here, so that they do not fall into the first timed
    // round.
    QApplication::processEvents();
    const auto rows = jobRows();
    for (auto _ : state) {
        table->setRows(rows);
        QApplication::processEvents();  // laid out and painted
        state.PauseTiming();
        // Emptied off the clock, so each round fills an empty table rather than replacing equal
        // rows.
        table->setRows({});
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TableViewFill1000Rows)->Unit(benchmark::kMillisecond);

void BM_QTableWidgetFill1000Rows(benchmark::State& state)
{
    QTableWidget table(0, 4);
    table.setHorizontalHeaderLabels({"No.", "Document", "State", "User"});
    table.show();
    QApplication::processEvents();
    const auto rows = jobRows();
    for (auto _ : state) {
        table.setRowCount(kRows);
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < 4; ++c) {
                // The table takes ownership of each item, and setRowCount(0) below deletes them.
                // The conversion to QString is part of the timed work.
                table.setItem(r, c, new QTableWidgetItem(QString::fromStdString(rows[r][c])));
            }
        }
        QApplication::processEvents();
        state.PauseTiming();
        table.setRowCount(0);
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_QTableWidgetFill1000Rows)->Unit(benchmark::kMillisecond);

// Starts the program offscreen until it ends after its first paint; the
// wall time from start to end, and the program's own start-to-paint time.
void startToFirstPaint(benchmark::State& state, const char* program)
{
    std::vector<double> painted;
    for (auto _ : state) {
        int out[2];
        if (pipe(out) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's stderr becomes the pipe's write end, which is where the first paint line is
        // printed.
        posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen", "VORNA_UI_SMOKE=1", "QT_QPA_PLATFORMTHEME="};
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry(*e);
            // The prefix also matches QT_QPA_PLATFORMTHEME, so inherited values of both variables
            // are dropped and the ones set above stand alone.
            if (!entry.starts_with("QT_QPA_PLATFORM")) {
                env.push_back(entry);
            }
        }
        std::vector<char*> envp;
        // Pointers are taken only once env has stopped growing, since a later push_back could move
        // the strings and leave envp dangling.
        for (std::string& e : env) {
            envp.push_back(e.data());
        }
        envp.push_back(nullptr);
        char* argv[] = {const_cast<char*>(program), nullptr};
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        // The parent must close its own copy of the write end, or the read loop below would never
        // see end of file.
        close(out[1]);
        std::string err;
        char buffer[256];
        // Drained to end of file before waitpid, so a child that writes more than the pipe holds
        // cannot block while the parent waits for it.
        for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) {
            err.append(buffer, static_cast<size_t>(n));
        }
        close(out[0]);
        int status = 0;
        // The order matters: after a failed spawn pid is not a child's, so waitpid must be
        // skipped. A child ended by a signal counts as failed too.
        if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError(("the program failed: " + err).c_str());
            return;
        }
        const size_t at = err.find("first paint after ");
        if (at != std::string::npos) {
            // 18 is the length of the searched text, and atof stops at the first character after
            // the number: "first paint after 42 ms" gives 42.
            painted.push_back(std::atof(err.c_str() + at + 18));
        }
    }
    // A program that prints no such line still gets its run time reported, just without the
    // paint_ms counter.
    if (!painted.empty()) {
        std::sort(painted.begin(), painted.end());
        state.counters["paint_ms"] = painted[painted.size() / 2];
    }
}

void BM_GalleryStartToFirstPaint(benchmark::State& state)
{
    startToFirstPaint(state, VORNA_GALLERY_PROGRAM);
}
BENCHMARK(BM_GalleryStartToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_BareWindowStartToFirstPaint(benchmark::State& state)
{
    startToFirstPaint(state, VORNA_BARE_WINDOW_PROGRAM);
}
BENCHMARK(BM_BareWindowStartToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv)
{
    return bench::runOffscreenBenchmarks(argc, argv, "bench_ui", gApp);
}

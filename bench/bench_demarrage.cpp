// Start-up time: from the launch of a process to its main window shown, the whole program included
// (loading, Qt's own start, the start-up, the first paint). Run it on the screen to measure, e.g.
//   xvfb-run -s "-screen 0 1920x1080x24" build/bin/bench_demarrage
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <climits>
#include <cstring>
#include <string>

extern char** environ;

namespace {

std::string dossierDuProgramme()
{
    char chemin[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", chemin, sizeof chemin - 1);
    std::string s(chemin, n > 0 ? static_cast<size_t>(n) : 0);
    return s.substr(0, s.find_last_of('/'));
}

// Launches the start-up and returns the seconds until it reports its window shown.
double unDemarrage(const std::string& programme)
{
    int tube[2];
    if (pipe(tube) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, tube[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, tube[0]);
    char* args[] = {const_cast<char*>(programme.c_str()), nullptr};
    const auto debut = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, programme.c_str(), &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(tube[1]);
    if (rc != 0) {
        close(tube[0]);
        return -1;
    }
    char ligne[16] = {};
    const ssize_t lu = read(tube[0], ligne, sizeof ligne - 1);
    const auto fin = std::chrono::steady_clock::now();
    close(tube[0]);
    int etat = 0;
    waitpid(pid, &etat, 0);
    if (lu <= 0 || std::strncmp(ligne, "montree", 7) != 0 || !WIFEXITED(etat) || WEXITSTATUS(etat) != 0)
        return -1;
    return std::chrono::duration<double>(fin - debut).count();
}

void BM_DemarrageJusquaFenetreMontree(benchmark::State& state)
{
    const std::string programme = dossierDuProgramme() + "/zel_bench_fenetre";
    for (auto _ : state) {
        const double s = unDemarrage(programme);
        if (s < 0) {
            state.SkipWithError("the start-up did not show its window");
            break;
        }
        state.SetIterationTime(s);
    }
}
BENCHMARK(BM_DemarrageJusquaFenetreMontree)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(21)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();

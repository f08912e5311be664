// Updates: a 100 MB download from the local test server beside the `curl` command fetching
// the same file, the extraction of a 100 MB archive beside `unzip`, and how long a cleared
// run flag takes to end a stalled download. Goals: within 1.2x of curl and of unzip; a stop
// under 1 s. (curl and unzip are needed by this benchmark only.)
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <thread>

#include "platform/http_client.h"
#include "support/http_test_server.h"
#include "support/zip_writer.h"
#include "update/extract_archive.h"

namespace {

namespace fs = std::filesystem;
// 100 shifted left by 20 is 104,857,600 bytes. It is the size of both the served file and the
// archived text, and the count each case reports per iteration.
constexpr size_t kBigBytes = 100u << 20;

// Built once, on the first call of Shared, and kept for the rest of the run, so the two 100 MiB
// buffers and the archive are made a single time for all cases.
struct Fixture {
  Fixture() {
    // Clears the proxy variables for this process and for the curl children it starts, so requests
    // to the local server are not routed through a proxy.
    unsetenv("http_proxy");
    unsetenv("https_proxy");
    unsetenv("all_proxy");
    // Incompressible bytes for the download; text-like ones for the archive.
    std::string noise(kBigBytes, '\0');
    // A fixed seed gives the same served bytes on every run. Only the top byte of each 32-bit
    // state is kept, because the low bits of a linear congruential generator repeat with short
    // periods.
    uint32_t x = 12345;
    for (char& c : noise) {
      x = x * 1664525u + 1013904223u;
      c = static_cast<char>(x >> 24);
    }
    server.Put("big.bin", noise);
    std::string text;
    text.reserve(kBigBytes);
    // Appends numbered lines until the text holds at least kBigBytes. The multiplied line number
    // wraps modulo 2^32, so the digits vary from line to line.
    for (uint32_t line = 0; text.size() < kBigBytes; ++line)
      text += "line " + std::to_string(line * 2654435761u) + " of the archive's payload\n";
    // The last line overshoots the limit, so resize trims the payload to exactly kBigBytes.
    text.resize(kBigBytes);
    archive = folder / "big.zip";
    ZipWriter zip(archive);
    zip.Add("payload.txt", text);
  }
  // Deletes whatever an earlier iteration left under this name and recreates the directory, so
  // each extraction writes into an empty target.
  std::string Fresh(const std::string& name) {
    const std::string path = folder / name;
    fs::remove_all(path);
    fs::create_directories(path);
    return path;
  }

  TestHttpServer server;
  TempFolder folder;
  std::string archive;
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void BM_DownloadFile(benchmark::State& state) {
  Fixture& f = Shared();
  HttpClient client;
  const std::string target = f.folder / "download.bin";
  for (auto _ : state) {
    // A failure only marks the case as errored; the library ends the loop at its next check.
    if (client.DownloadFile(f.server.Url("files", "big.bin"), target) != kHttpComplete)
      state.SkipWithError("download failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBigBytes));
}
BENCHMARK(BM_DownloadFile)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CurlCommand(benchmark::State& state) {
  Fixture& f = Shared();
  const std::string command =
      "curl -s -f -o '" + (f.folder / "curl.bin") + "' " + f.server.Url("files", "big.bin");
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("curl failed (is it installed?)");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBigBytes));
}
BENCHMARK(BM_CurlCommand)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ExtractArchive(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) {
    // Deleting the previous output stays outside the timing, so only the extraction is measured,
    // as in the unzip case.
    state.PauseTiming();
    const std::string target = f.Fresh("extracted");
    state.ResumeTiming();
    if (!ExtractArchive(f.archive, target).Complete()) state.SkipWithError("extraction failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBigBytes));
}
BENCHMARK(BM_ExtractArchive)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_UnzipCommand(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) {
    state.PauseTiming();
    const std::string target = f.Fresh("unzipped");
    state.ResumeTiming();
    // -q keeps unzip quiet and -o overwrites without asking, so the command never waits for input;
    // -d chooses the target directory.
    const std::string command = "unzip -qo '" + f.archive + "' -d '" + target + "'";
    if (std::system(command.c_str()) != 0) state.SkipWithError("unzip failed (is it installed?)");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBigBytes));
}
BENCHMARK(BM_UnzipCommand)->Unit(benchmark::kMillisecond)->Iterations(3);

// From clearing the run flag to the download's return, while the server sends nothing.
void BM_CancelLatency(benchmark::State& state) {
  Fixture& f = Shared();
  // The option is set far above the 1 s goal, so that it cannot be what ends the stalled download
  // inside the timed span.
  HttpOptions patient;
  patient.low_speed_seconds = 600;
  for (auto _ : state) {
    HttpClient client(patient);
    std::promise<void> begun;
    bool told = false;
    // DownloadFile blocks, so it runs on its own thread while this thread waits for the progress
    // signal and then calls Stop.
    auto done = std::async(std::launch::async, [&] {
      return client.DownloadFile(f.server.Url("stall", "big.bin"), f.folder / "stalled.bin",
                                 [&](int percent) {
                                   // A promise may be set only once, so told guards against the
                                   // callback reporting 10 percent more than once.
                                   if (percent == 10 && !told) {
                                     told = true;
                                     begun.set_value();
                                   }
                                 });
    });
    // Timing starts only once the download has reported 10 percent, so connection setup is kept
    // out of the measured span.
    begun.get_future().wait();
    const auto start = std::chrono::steady_clock::now();
    client.Stop();
    // get blocks until DownloadFile returns, so the span runs from Stop to that return.
    const int result = done.get();
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (result != kHttpStopped) state.SkipWithError("the download did not stop");
  }
}
// With manual time, only the spans given to SetIterationTime count, not the wait for the first 10
// percent.
BENCHMARK(BM_CancelLatency)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();

// A bounded load run against a wallride-backend server: N clients, each its own player with its own
// connection, for S seconds, alternating a profile upload (PUT /v1/player/data with a profile-sized value)
// and a leaderboard read (GET /v1/leaderboard/around-player), with a score update every tenth request.
// Prints requests per second, the 50th and 99th percentile latencies and the errors.
//
//   wallride_backend_load --url http://127.0.0.1:8787 --clients 50 --seconds 60
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;

struct Totals {
    std::mutex mutex;
    std::vector<double> latencies; // milliseconds
    std::map<int, int> errors;     // by status (0: no answer)
    int requests = 0;
};

void client(int index, const std::string& url, Clock::time_point until, Totals& totals) {
    httplib::Client http(url);
    http.set_keep_alive(true);
    http.set_tcp_nodelay(true);
    http.set_read_timeout(10, 0);
    std::vector<double> latencies;
    std::map<int, int> errors;
    auto timed = [&](auto&& call) {
        const auto start = Clock::now();
        httplib::Result res = call();
        latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        const int status = res ? res->status : 0;
        if (status != 200)
            ++errors[status];
        return res;
    };
    std::string customId = "load-client-" + std::to_string(index) + "-";
    customId.resize(64, 'x');
    auto login = timed([&] {
        return http.Post(
            "/v1/login/custom-id",
            Json{{"titleId", "wallride"}, {"customId", customId}, {"createAccount", true}}.dump(),
            "application/json");
    });
    if (!login || login->status != 200) {
        std::lock_guard lock(totals.mutex);
        for (auto [status, count] : errors)
            totals.errors[status] += count;
        ++totals.requests;
        return;
    }
    const httplib::Headers auth{
        {"Authorization", "Bearer " + Json::parse(login->body)["sessionTicket"].get<std::string>()}};
    const std::string profile(3000, 'p'); // about the size of a played profile's JSON
    for (int n = 0; Clock::now() < until; ++n) {
        if (n % 10 == 9)
            timed([&] {
                const Json score{{"name", "Score"}, {"value", index * 1000 + n}};
                return http.Post("/v1/player/statistics", auth,
                                 Json{{"statistics", Json::array({score})}}.dump(), "application/json");
            });
        else if (n % 2 == 0)
            timed([&] {
                return http.Put("/v1/player/data", auth,
                                Json{{"data", {{"PlayerData", profile + std::to_string(n)}}}}.dump(),
                                "application/json");
            });
        else
            timed([&] { return http.Get("/v1/leaderboard/around-player?statistic=Score&max=20", auth); });
    }
    std::lock_guard lock(totals.mutex);
    totals.latencies.insert(totals.latencies.end(), latencies.begin(), latencies.end());
    for (auto [status, count] : errors)
        totals.errors[status] += count;
}

} // namespace

int main(int argc, char** argv) {
    std::string url = "http://127.0.0.1:8787";
    int clients = 50;
    double seconds = 60;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--url")
            url = argv[i + 1];
        else if (flag == "--clients")
            clients = std::max(1, std::atoi(argv[i + 1]));
        else if (flag == "--seconds")
            seconds = std::max(1.0, std::atof(argv[i + 1]));
    }
    Totals totals;
    const auto start = Clock::now();
    const auto until =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    std::vector<std::thread> threads;
    for (int i = 0; i < clients; ++i)
        threads.emplace_back(client, i, url, until, std::ref(totals));
    for (std::thread& thread : threads)
        thread.join();
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<double>& l = totals.latencies;
    std::sort(l.begin(), l.end());
    auto percentile = [&](double p) {
        return l.empty() ? 0.0 : l[std::min(l.size() - 1, size_t(p * double(l.size())))];
    };
    int errorCount = 0;
    for (auto [status, count] : totals.errors)
        errorCount += count;
    std::printf("{\"clients\":%d,\"seconds\":%.1f,\"requests\":%zu,\"requestsPerSecond\":%.0f,\"p50Ms\":%.2f,"
                "\"p99Ms\":%.2f,\"errors\":%d",
                clients, elapsed, l.size(), double(l.size()) / elapsed, percentile(0.5), percentile(0.99),
                errorCount);
    for (auto [status, count] : totals.errors)
        std::printf(",\"status%d\":%d", status, count);
    std::printf("}\n");
    return errorCount == 0 ? 0 : 1;
}

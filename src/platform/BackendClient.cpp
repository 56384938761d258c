/*
 * Turns backend calls into jobs for one worker thread and brings the answers back to the main
 * thread. A public method wraps its arguments in a callable for request, sign-ins by way of
 * signIn; submit queues the job, work runs it and posts the closure it returns to mainQueue, where
 * the caller's callback runs. Jobs run in the order they were queued. The mutex guards queue,
 * running and stopping; ticket belongs to the worker and signedIn to the main thread, so neither
 * takes the lock.
 */
#include "platform/BackendClient.h"

#include <exception>
#include <utility>

#include "engine/World.h"

namespace wr {

BackendClient::BackendClient(std::shared_ptr<server::IBackendApi> backendApi,
                             BackendClientSettings clientSettings)
    : api(std::move(backendApi)), settings(std::move(clientSettings)) {
    // Without a current world mainQueue stays null: jobs still run, but work drops their answers.
    if (World* world = World::CurrentOrNull())
        mainQueue = world->MainQueue();
    // Started last, because work uses the members at once from the other thread.
    worker = std::thread([this] { work(); });
}

// Queued jobs are discarded without calling their callbacks. A call already running is not
// interrupted, so join waits until it returns.
BackendClient::~BackendClient() {
    {
        std::lock_guard lock(mutex);
        // Set under the lock, so the worker cannot miss it between testing its wait condition and
        // going to sleep.
        stopping = true;
        queue.clear();
    }
    wake.notify_all();
    worker.join();
}

// The job in progress counts too. An answer is posted before running drops, so a job no longer
// counted here has already handed over its answer.
size_t BackendClient::Pending() const {
    std::lock_guard lock(mutex);
    return queue.size() + running;
}

// An error "no such player" whose code has the number 404 becomes "no such player (status 404)".
std::string BackendClient::Report(server::Status code, const std::string& error) {
    return error + " (status " + std::to_string(static_cast<int>(code)) + ")";
}

void BackendClient::work() {
    std::unique_lock lock(mutex);
    while (true) {
        wake.wait(lock, [this] { return stopping || !queue.empty(); });
        if (stopping)
            return;
        Job job = std::move(queue.front());
        queue.pop_front();
        // Raised under the same lock that took the job off the queue, so Pending never sees the
        // job in neither place.
        ++running;
        lock.unlock();
        // Runs unlocked, so submit and Pending on the main thread do not wait for a slow backend.
        std::function<void()> answer = job(*api, ticket);
        if (answer && mainQueue)
            mainQueue->Post(std::move(answer));
        lock.lock();
        --running;
    }
}

// Queues the job, or drops it when the queue is full and reports that through onError on a later
// frame. The running job is not part of the limit: with a capacity of 64, 64 requests can wait
// behind the one being served.
void BackendClient::submit(Job job, ErrorCallback onError) {
    {
        std::lock_guard lock(mutex);
        if (queue.size() < settings.QueueCapacity) {
            queue.push_back(std::move(job));
            wake.notify_one();
            return;
        }
    }
    // Posted outside the lock and not called directly, so a caller never gets its error inside the
    // request call itself.
    PostAfterFrames(1, [onError = std::move(onError)] {
        if (onError)
            onError(BackendError{"The backend request queue is full: the request was dropped"});
    });
}

// Builds the two halves of a request: the job, which makes the call on the worker, and the closure
// it returns, which passes the reply to the callbacks on the main thread. onSuccess is called
// without a test for empty, so the methods here wrap the caller's callback in a lambda that makes
// the test.
template <class T, class Call, class Done>
void BackendClient::request(Call call, Done onSuccess, ErrorCallback onError) {
    // onError is copied into the job and also given to submit, because a request dropped at a full
    // queue never reaches the job's own error path.
    submit(
        [call = std::move(call), onSuccess = std::move(onSuccess), onError, self = weak_from_this()](
            server::IBackendApi& backend, std::string& sessionTicket) -> std::function<void()> {
            server::Reply<T> reply;
            // An exception leaving the worker's thread function would end the program, so a
            // throwing call becomes an Unavailable reply and takes the normal error path.
            try {
                reply = call(backend, sessionTicket);
            } catch (const std::exception& e) {
                reply = server::Reply<T>{server::Status::Unavailable,
                                         std::string("the backend call failed: ") + e.what()};
            }
            // The closure owns the reply and the callbacks and holds the client weakly: after the
            // client is gone the callbacks can still run, and only the signedIn update is skipped.
            return [reply = std::move(reply), onSuccess, onError, self] {
                if (reply.Ok()) {
                    onSuccess(reply.Value);
                    return;
                }
                // The flag falls before onError runs, so the callback already sees the client
                // signed out. Other errors leave the sign-in state alone.
                if (reply.Code == server::Status::Unauthorized)
                    if (auto client = self.lock())
                        client->signedIn = false;
                if (onError)
                    onError(BackendError{Report(reply.Code, reply.Error)});
            };
        },
        onError);
}

// Splits a login between the threads: the ticket is stored on the worker, signedIn is set on the
// main thread. The ticket is left out of BackendLogin, so callers do not see it.
void BackendClient::signIn(std::function<server::Reply<server::Login>(server::IBackendApi&)> call,
                           Callback<const BackendLogin&> onSuccess, ErrorCallback onError) {
    request<BackendLogin>(
        [call = std::move(call)](server::IBackendApi& backend, std::string& sessionTicket) {
            server::Reply<server::Login> login = call(backend);
            // A failed login returns before the ticket is replaced, so an earlier ticket stays in
            // use.
            if (!login.Ok())
                return server::Reply<BackendLogin>{login.Code, login.Error};
            // Stored before the next job starts, so a request queued right behind the login
            // already goes out with the new ticket, even though signedIn turns true later.
            sessionTicket = login.Value.SessionTicket;
            return server::Reply<BackendLogin>{
                server::Status::Ok, {}, BackendLogin{login.Value.PlayerId, login.Value.NewlyCreated}};
        },
        [onSuccess = std::move(onSuccess), self = weak_from_this()](const BackendLogin& login) {
            // Set before onSuccess, so the callback finds IsSignedIn true.
            if (auto client = self.lock())
                client->signedIn = true;
            if (onSuccess)
                onSuccess(login);
        },
        std::move(onError));
}

void BackendClient::SignInWithCustomId(const std::string& customId, bool createAccount,
                                       Callback<const BackendLogin&> onSuccess, ErrorCallback onError) {
    signIn(
        [titleId = settings.TitleId, customId, createAccount](server::IBackendApi& backend) {
            return backend.LoginWithCustomId(titleId, customId, createAccount);
        },
        std::move(onSuccess), std::move(onError));
}

void BackendClient::SignInWithServerAuthCode(const std::string& serverAuthCode, bool createAccount,
                                             Callback<const BackendLogin&> onSuccess, ErrorCallback onError) {
    signIn(
        [titleId = settings.TitleId, serverAuthCode, createAccount](server::IBackendApi& backend) {
            return backend.LoginWithServerAuthCode(titleId, serverAuthCode, createAccount);
        },
        std::move(onSuccess), std::move(onError));
}

void BackendClient::UpdateDisplayName(const std::string& displayName, Callback<const std::string&> onSuccess,
                                      ErrorCallback onError) {
    request<std::string>(
        [displayName](server::IBackendApi& backend, const std::string& t) {
            return backend.SetDisplayName(t, displayName);
        },
        [onSuccess = std::move(onSuccess)](const std::string& stored) {
            if (onSuccess)
                onSuccess(stored);
        },
        std::move(onError));
}

void BackendClient::GetTitleData(Callback<const std::map<std::string, std::string>&> onSuccess,
                                 ErrorCallback onError) {
    using Map = std::map<std::string, std::string>;
    request<Map>([](server::IBackendApi& backend, const std::string& t) { return backend.GetTitleData(t); },
                 [onSuccess = std::move(onSuccess)](const Map& data) {
                     if (onSuccess)
                         onSuccess(data);
                 },
                 std::move(onError));
}

void BackendClient::GetUserData(const std::vector<std::string>& keys,
                                Callback<const std::map<std::string, UserDataRecord>&> onSuccess,
                                ErrorCallback onError) {
    using Map = std::map<std::string, std::string>;
    request<Map>(
        [keys](server::IBackendApi& backend, const std::string& t) { return backend.GetUserData(t, keys); },
        [onSuccess = std::move(onSuccess)](const Map& data) {
            std::map<std::string, UserDataRecord> records;
            // Wraps each plain text in a record under the same key; a key absent from the reply
            // gets no record.
            for (const auto& [key, value] : data)
                records[key] = UserDataRecord{value};
            if (onSuccess)
                onSuccess(records);
        },
        std::move(onError));
}

void BackendClient::UpdateUserData(const std::map<std::string, std::string>& data, Callback<> onSuccess,
                                   ErrorCallback onError) {
    request<server::Nothing>(
        [data](server::IBackendApi& backend, const std::string& t) { return backend.SetUserData(t, data); },
        [onSuccess = std::move(onSuccess)](server::Nothing) {
            if (onSuccess)
                onSuccess();
        },
        std::move(onError));
}

void BackendClient::UpdatePlayerStatistics(const std::vector<StatisticUpdate>& statistics,
                                           Callback<> onSuccess, ErrorCallback onError) {
    // Converted before queueing, so the job owns its values and the caller's vector may go. Order
    // and repeated names are kept.
    std::vector<std::pair<std::string, int64_t>> values;
    for (const StatisticUpdate& update : statistics)
        values.emplace_back(update.StatisticName, update.Value);
    request<server::Nothing>([values](server::IBackendApi& backend,
                                      const std::string& t) { return backend.UpdateStatistics(t, values); },
                             [onSuccess = std::move(onSuccess)](server::Nothing) {
                                 if (onSuccess)
                                     onSuccess();
                             },
                             std::move(onError));
}

void BackendClient::GetLeaderboardAroundPlayer(const std::string& statisticName, int maxResultsCount,
                                               Callback<const std::vector<LeaderboardEntry>&> onSuccess,
                                               ErrorCallback onError) {
    using Rows = std::vector<server::StoredRank>;
    request<Rows>(
        [statisticName, maxResultsCount](server::IBackendApi& backend, const std::string& t) {
            return backend.LeaderboardAroundPlayer(t, statisticName, maxResultsCount);
        },
        [onSuccess = std::move(onSuccess)](const Rows& rows) {
            std::vector<LeaderboardEntry> entries;
            entries.reserve(rows.size());
            // Keeps the order of the reply's rows; the fields are filled by position, so they must
            // follow the declaration order of LeaderboardEntry.
            for (const server::StoredRank& row : rows)
                entries.push_back(LeaderboardEntry{row.PlayerId, row.DisplayName, row.Position, row.Value});
            if (onSuccess)
                onSuccess(entries);
        },
        std::move(onError));
}

void BackendClient::WritePlayerEvent(const std::string& eventName, const nlohmann::ordered_json& body,
                                     Callback<> onSuccess, ErrorCallback onError) {
    // The body's texts go out as valid UTF-8: a byte that is not becomes a replacement character.
    nlohmann::json sent =
        nlohmann::json::parse(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    // The job carries the reparsed copy, made on the calling thread. It is a plain json object,
    // which sorts its keys, so the insertion order of the ordered body is not kept.
    request<server::Nothing>(
        [eventName, body = std::move(sent)](server::IBackendApi& backend, const std::string& t) {
            return backend.WriteEvent(t, eventName, body);
        },
        [onSuccess = std::move(onSuccess)](server::Nothing) {
            if (onSuccess)
                onSuccess();
        },
        std::move(onError));
}

} // namespace wr

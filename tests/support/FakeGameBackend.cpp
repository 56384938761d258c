#include "support/FakeGameBackend.h"

#include <algorithm>

namespace wr {

// The switch has no default label, so compilers that check enum switches can report an operation
// added without a name. The final return covers values outside the enum.
const char* ToString(BackendOperation operation) {
    switch (operation) {
    case BackendOperation::SignInWithCustomId:
        return "SignInWithCustomId";
    case BackendOperation::SignInWithServerAuthCode:
        return "SignInWithServerAuthCode";
    case BackendOperation::UpdateDisplayName:
        return "UpdateDisplayName";
    case BackendOperation::GetTitleData:
        return "GetTitleData";
    case BackendOperation::GetUserData:
        return "GetUserData";
    case BackendOperation::UpdateUserData:
        return "UpdateUserData";
    case BackendOperation::UpdatePlayerStatistics:
        return "UpdatePlayerStatistics";
    case BackendOperation::GetLeaderboardAroundPlayer:
        return "GetLeaderboardAroundPlayer";
    case BackendOperation::WritePlayerEvent:
        return "WritePlayerEvent";
    }
    return "Unknown";
}

std::shared_ptr<FakeGameBackend> FakeGameBackend::InstallSignedIn() {
    auto fake = std::make_shared<FakeGameBackend>();
    fake->SignedIn = true;
    GameBackend::Instance = fake;
    return fake;
}

// A second report for the same operation replaces the first. record() looks it up when a call is
// made, so answers already queued keep their outcome.
void FakeGameBackend::Fail(BackendOperation operation, std::string report) {
    failures[operation] = std::move(report);
}

// Lifts the scripted failure only: without a session, operations other than signing in still fail.
// Does nothing if none was scripted.
void FakeGameBackend::Succeed(BackendOperation operation) {
    failures.erase(operation);
}

// Applies to later calls; answers already queued keep their frame. Once set, the entry overrides
// DelayFrames for this operation even if DelayFrames changes.
void FakeGameBackend::SetDelay(BackendOperation operation, int frames) {
    delays[operation] = frames;
}

std::vector<FakeGameBackend::Call> FakeGameBackend::CallsOf(BackendOperation operation) const {
    std::vector<Call> result;
    for (const Call& call : calls)
        if (call.Operation == operation)
            result.push_back(call);
    return result;
}

// Failed calls count too, since record() logs a call before deciding its outcome.
size_t FakeGameBackend::CountOf(BackendOperation operation) const {
    return size_t(std::count_if(calls.begin(), calls.end(),
                                [operation](const Call& call) { return call.Operation == operation; }));
}

// An empty result means the call may go on. The scripted failure is checked before the session, so
// its report wins over "Not signed in" when both apply.
std::optional<std::string> FakeGameBackend::record(Call call) {
    // Taken out first, because the call is moved into the log on the next line.
    const BackendOperation operation = call.Operation;
    calls.push_back(std::move(call));
    if (auto failure = failures.find(operation); failure != failures.end())
        return failure->second;
    // Like the service, everything but signing in needs a session.
    const bool signingIn = operation == BackendOperation::SignInWithCustomId ||
                           operation == BackendOperation::SignInWithServerAuthCode;
    if (!signingIn && !SignedIn)
        return "Not signed in";
    return std::nullopt;
}

void FakeGameBackend::deliver(BackendOperation operation, std::function<void(FakeGameBackend&)> work) {
    auto delay = delays.find(operation);
    const int frames = delay != delays.end() ? delay->second : DelayFrames;
    // Counted before the check for Never, so a held-back answer stays in Pending() for good.
    ++pending;
    if (frames == Never)
        return;
    // The queued work holds only a weak pointer, so it does not keep the fake alive. A fake not
    // owned by a shared_ptr would give an empty pointer here, and its answers would be dropped. A
    // delay of 0 is raised to 1, so it still waits for the next frame.
    PostAfterFrames(std::max(frames, 1), [self = weak_from_this(), work = std::move(work)] {
        if (auto fake = self.lock()) {
            // Lowered before the work runs, so a callback that reads Pending() no longer sees its
            // own answer, and calls it makes are added on top.
            --fake->pending;
            work(*fake);
        }
    });
}

// Failures take the same delay as successes, and Never holds them back as well. Without an error
// callback the answer still counts as pending until its frame.
void FakeGameBackend::deliverError(BackendOperation operation, std::string report, ErrorCallback onError) {
    deliver(operation, [report = std::move(report), onError = std::move(onError)](FakeGameBackend&) {
        if (onError)
            onError(BackendError{report});
    });
}

void FakeGameBackend::signIn(Call call, Callback<const BackendLogin&> onSuccess, ErrorCallback onError) {
    const BackendOperation operation = call.Operation;
    if (auto failure = record(std::move(call)))
        return deliverError(operation, std::move(*failure), std::move(onError));
    deliver(operation, [onSuccess = std::move(onSuccess)](FakeGameBackend& fake) {
        // Set before the callback, so onSuccess can at once make calls that need a session. A
        // sign-in held back by Never leaves SignedIn as it was.
        fake.SignedIn = true;
        if (onSuccess)
            onSuccess(BackendLogin{fake.PlayerId, false});
    });
}

// The account flag is ignored: any id signs in as PlayerId, and the id is kept only in the
// recorded call.
void FakeGameBackend::SignInWithCustomId(const std::string& customId, bool /*createAccount*/,
                                         Callback<const BackendLogin&> onSuccess, ErrorCallback onError) {
    signIn(Call{.Operation = BackendOperation::SignInWithCustomId, .Name = customId}, std::move(onSuccess),
           std::move(onError));
}

void FakeGameBackend::SignInWithServerAuthCode(const std::string& serverAuthCode, bool /*createAccount*/,
                                               Callback<const BackendLogin&> onSuccess,
                                               ErrorCallback onError) {
    signIn(Call{.Operation = BackendOperation::SignInWithServerAuthCode, .Name = serverAuthCode},
           std::move(onSuccess), std::move(onError));
}

void FakeGameBackend::UpdateDisplayName(const std::string& displayName,
                                        Callback<const std::string&> onSuccess, ErrorCallback onError) {
    const auto operation = BackendOperation::UpdateDisplayName;
    if (auto failure = record(Call{.Operation = operation, .Name = displayName}))
        return deliverError(operation, std::move(*failure), std::move(onError));
    // Stored during the call, so a test can read it before the answer arrives or when the answer
    // is held back. A failed call returns above and changes nothing.
    DisplayName = displayName;
    deliver(operation, [displayName, onSuccess = std::move(onSuccess)](FakeGameBackend&) {
        if (onSuccess)
            onSuccess(displayName);
    });
}

void FakeGameBackend::GetTitleData(Callback<const std::map<std::string, std::string>&> onSuccess,
                                   ErrorCallback onError) {
    const auto operation = BackendOperation::GetTitleData;
    if (auto failure = record(Call{.Operation = operation}))
        return deliverError(operation, std::move(*failure), std::move(onError));
    deliver(operation, [data = TitleData, onSuccess = std::move(onSuccess)](FakeGameBackend&) {
        if (onSuccess)
            onSuccess(data);
    });
}

void FakeGameBackend::GetUserData(const std::vector<std::string>& keys,
                                  Callback<const std::map<std::string, UserDataRecord>&> onSuccess,
                                  ErrorCallback onError) {
    const auto operation = BackendOperation::GetUserData;
    if (auto failure = record(Call{.Operation = operation, .Keys = keys}))
        return deliverError(operation, std::move(*failure), std::move(onError));
    // Keys without a stored value are left out rather than returned empty: with only A stored,
    // asking for A and B yields just A.
    std::map<std::string, UserDataRecord> result;
    for (const std::string& key : keys)
        if (auto found = UserData.find(key); found != UserData.end())
            result[key] = UserDataRecord{found->second};
    deliver(operation, [result = std::move(result), onSuccess = std::move(onSuccess)](FakeGameBackend&) {
        if (onSuccess)
            onSuccess(result);
    });
}

void FakeGameBackend::UpdateUserData(const std::map<std::string, std::string>& data, Callback<> onSuccess,
                                     ErrorCallback onError) {
    const auto operation = BackendOperation::UpdateUserData;
    if (auto failure = record(Call{.Operation = operation, .Data = data}))
        return deliverError(operation, std::move(*failure), std::move(onError));
    // Merges into the stored data: A=1, B=2 updated with B=3 leaves A=1, B=3.
    for (const auto& [key, value] : data)
        UserData[key] = value;
    deliver(operation, [onSuccess = std::move(onSuccess)](FakeGameBackend&) {
        if (onSuccess)
            onSuccess();
    });
}

void FakeGameBackend::UpdatePlayerStatistics(const std::vector<StatisticUpdate>& statistics,
                                             Callback<> onSuccess, ErrorCallback onError) {
    const auto operation = BackendOperation::UpdatePlayerStatistics;
    if (auto failure = record(Call{.Operation = operation, .Statistics = statistics}))
        return deliverError(operation, std::move(*failure), std::move(onError));
    // The new value replaces the old even when it is lower, and of two updates to one name in a
    // call the last stays.
    for (const StatisticUpdate& update : statistics)
        Statistics[update.StatisticName] = update.Value;
    deliver(operation, [onSuccess = std::move(onSuccess)](FakeGameBackend&) {
        if (onSuccess)
            onSuccess();
    });
}

void FakeGameBackend::GetLeaderboardAroundPlayer(const std::string& statisticName, int maxResultsCount,
                                                 Callback<const std::vector<LeaderboardEntry>&> onSuccess,
                                                 ErrorCallback onError) {
    const auto operation = BackendOperation::GetLeaderboardAroundPlayer;
    if (auto failure = record(Call{.Operation = operation, .Name = statisticName, .Count = maxResultsCount}))
        return deliverError(operation, std::move(*failure), std::move(onError));
    // Keeps the first rows as scripted, whatever the statistic or player: five rows with a limit
    // of 3 give the first three. A negative limit is raised to 0 and gives none; cast to size_t
    // unclamped, it would become huge and cut nothing.
    std::vector<LeaderboardEntry> rows = Leaderboard;
    if (rows.size() > size_t(std::max(maxResultsCount, 0)))
        rows.resize(size_t(std::max(maxResultsCount, 0)));
    deliver(operation, [rows = std::move(rows), onSuccess = std::move(onSuccess)](FakeGameBackend&) {
        if (onSuccess)
            onSuccess(rows);
    });
}

void FakeGameBackend::WritePlayerEvent(const std::string& eventName, const nlohmann::ordered_json& body,
                                       Callback<> onSuccess, ErrorCallback onError) {
    const auto operation = BackendOperation::WritePlayerEvent;
    if (auto failure = record(Call{.Operation = operation, .Name = eventName, .Body = body}))
        return deliverError(operation, std::move(*failure), std::move(onError));
    // The event changes no state; its name and body can be read from the recorded call.
    deliver(operation, [onSuccess = std::move(onSuccess)](FakeGameBackend&) {
        if (onSuccess)
            onSuccess();
    });
}

} // namespace wr

#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "tools/gameserver/server_certificates.h"
#include "tools/gameserver/server_store.h"

class Mail;
class Payment;

namespace httplib {
class SSLServer;
struct Request;
struct Response;
}  // namespace httplib

namespace platform {
class Clock;
}

namespace tools {

struct ServerRoute;

// The local game server: a real HTTPS + Protocol Buffers peer of the client on 127.0.0.1, with its
// state in SQLite. It answers the client's routes, checks the sign-in headers, keeps a journal of
// every request and can be told to misbehave (faults) for the tests. A test and development peer,
// strict where a real server would be.
class GameServer {
public:
    // The weekly tournament the server runs: its id and times, the map its levels come from, each
    // level's target score (the level's pass value times the points of its target kind, first level
    // first) and how its groups are made. Scores are checked against the targets: a player's total
    // may not pass `score_ceiling_factor` times their sum, and the two bots may not pass what the
    // client's draw allows for the player's score.
    struct Tournament {
        std::string id;
        std::uint64_t is_open = 1;     // what the status answers while it runs
        std::uint64_t start_time = 0;  // UTC s
        std::uint64_t end_time = 0;    // UTC s; from then on the status says it is over
        std::string map_id = "1";      // as the status sends it, whatever it holds
        std::vector<std::uint64_t> level_targets;
        std::uint64_t score_ceiling_factor = 4;
        int group_size = 30;  // real players per group
        int rivals = 20;      // seeded rival entries in every new group
        std::uint64_t seed = 1;
    };

    struct Settings {
        std::string data_dir;  // the state file and the certificates; made when missing
        std::string bind_address = "127.0.0.1";
        int port = 0;                // 0: any free port
        std::string app_id;          // empty: the build's
        std::string login_constant;  // empty: the build's
        std::string receipt_key;     // the desktop store's receipts are checked with it; empty: the build's
        // Whether payments are answered as test purchases (the desktop store sells nothing for money).
        bool test_payments = true;
        std::uint64_t token_lifetime_ms = 2ull * 3600 * 1000;
        std::uint64_t refresh_token_lifetime_ms = 30ull * 24 * 3600 * 1000;
        std::string country = "US";  // what every login answers
        // The ads part of the client configuration, in the JSON form of the ads table; empty: none.
        std::string ads_config;
        // The social networks' test tokens the server knows from its start (TestTokens()).
        bool with_test_tokens = true;
        const platform::Clock* clock = nullptr;  // token lifetimes and timestamps; null: the machine's
        // The connection limits; a stalled client cannot hold a worker longer.
        int read_timeout_ms = 5000;
        int write_timeout_ms = 5000;
        int keep_alive_timeout_s = 1;
        // Requests one connection carries before the server closes it. The HTTP library's default of
        // five made a client shake hands again every five requests.
        int keep_alive_max_requests = 1000;
        // Connections served at once, each on a thread of its own: one that never finishes its TLS
        // handshake holds its own thread until the read time-out, not a worker every client needs.
        // Connections beyond it wait to be accepted.
        int threads = 256;
        // The largest request body taken; a longer one is refused with 413 before it is read whole.
        std::size_t max_body_bytes = std::size_t{1} << 20;
        // The seed of the rivals the star leaderboard shows while no player has a persona.
        std::uint64_t star_rank_seed = 1;
        int star_rank_rivals = 20;
        // The tournament running from the start; none: no tournament until a test sets one.
        std::optional<Tournament> tournament;
        // Score updates one player may send within the window; more are refused.
        int rank_update_limit = 10;
        std::uint64_t rank_update_window_ms = 60'000;
        // The products whose verified purchases make the player a member until their receipts' end.
        std::vector<std::string> membership_products = {"com.quorvix.pantrova.membership",
                                                        "com.quorvix.pantrova.membership_month",
                                                        "com.quorvix.pantrova.membership_year"};
        // Whether the developers' routes are served (the membership's claim deletion); off, they are
        // not found.
        bool debug_routes = false;
    };

    // One request as it came, and what was answered.
    struct JournalEntry {
        std::string method;
        std::string path;
        std::vector<std::pair<std::string, std::string>> headers;  // by name, without case
        std::string body;                                          // the raw bytes
        std::string decoded;  // the text form as the route's request type (credentials left out)
        int status = 0;       // 0 when no route took it
        std::uint64_t at_ms = 0;

        std::optional<std::string> Header(std::string_view name) const;
    };

    // What a request gets instead of, or on top of, its usual answer.
    struct Fault {
        enum class Kind {
            Status,           // `status` with `body`, empty unless given (304, 401, 404, 502, ...)
            EmptyBody,        // 200 without a body
            UndecodableBody,  // 200 with bytes no message can be read from
            UnknownFields,    // the usual answer plus fields of numbers no message declares
            Error,            // `status` (400 or 500) with an APIError of `code` (any number) and `desc`
            Delay,            // the usual answer after `delay_ms`
            CloseMidReply,    // the usual answer's headers, then the connection is closed
            Held,             // the usual answer once the test calls ReleaseHeld (or the server stops)
        };
        Kind kind = Kind::Status;
        int status = 0;
        int code = 0;
        std::string desc;
        int delay_ms = 0;
        std::string body;

        static Fault Of(Kind kind) {
            Fault fault;
            fault.kind = kind;
            return fault;
        }
        static Fault WithStatus(int status, std::string body = {}) {
            Fault fault = Of(Kind::Status);
            fault.status = status;
            fault.body = std::move(body);
            return fault;
        }
        static Fault WithError(int status, int code, std::string desc = {}) {
            Fault fault = Of(Kind::Error);
            fault.status = status;
            fault.code = code;
            fault.desc = std::move(desc);
            return fault;
        }
        static Fault Delayed(int delay_ms) {
            Fault fault = Of(Kind::Delay);
            fault.delay_ms = delay_ms;
            return fault;
        }
        // For a test that checks what the game does while an answer is on its way, whatever the
        // machine's speed: the answer comes only when the test says.
        static Fault HeldBack() { return Of(Kind::Held); }
    };

    explicit GameServer(Settings settings);
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;
    ~GameServer();

    // Opens the state, loads or makes the certificates and starts listening on its own threads;
    // false with the reason when it cannot.
    bool Start(std::string* error = nullptr);
    // Stops listening, cuts short any delayed answer and waits for the workers.
    void Stop();
    int Port() const { return _port; }
    std::string BaseUrl() const;
    // The authority clients trust this server by.
    const std::string& CaPem() const { return _certificates.CaPem(); }
    bool WriteCaFile(const std::string& path) const;
    std::uint64_t Now() const;

    // The next `count` requests of `path` (empty: of any route) get `fault`; a negative count keeps
    // it until cleared. Faults are taken in the order they were given.
    void InjectFault(const std::string& path, Fault fault, int count = 1);
    void ClearFaults();
    // Lets every held answer go, and any held request that arrives later, until a Held fault is
    // injected again: a release that comes before its request arrives is not lost.
    void ReleaseHeld();

    std::vector<JournalEntry> Journal() const;
    void ClearJournal();

    // One token of a social network's test table.
    struct TestToken {
        ServerStore::Provider provider = ServerStore::Provider::Facebook;
        std::string token;
        std::string account_id;
        std::string name;
        std::string email;
        bool expired = false;
    };
    // The tokens every server knows unless its settings say otherwise: for each network two valid
    // accounts and one expired token.
    static const std::vector<TestToken>& TestTokens();

    // The test tables of the social networks: what their sign-in tokens stand for.
    void AddFacebookToken(const std::string& token, const std::string& facebook_id, const std::string& name,
                          const std::string& email, bool expired = false);
    void AddAppleToken(const std::string& identity_token, const std::string& apple_account_id,
                       bool expired = false);

    // The longest support message the server takes, in bytes.
    static constexpr size_t MaxComplaintBytes = 4000;
    // A reply of the support team, appended to the player's thread with the server's time; false
    // when the player does not exist or the text is empty.
    bool AddSupportReply(std::uint64_t player_id, const std::string& message);

    // The tournament from now on; none closes it (the status answers that none runs).
    void SetTournament(std::optional<Tournament> tournament);
    std::optional<Tournament> CurrentTournament() const;
    // Puts an entry on a group's leaderboard as it is, for tests (equal scores, a crafted group).
    bool PutRankEntry(const ServerStore::RankEntry& entry);

    // Puts a mail into the player's mailbox: `mail` as it is sent, given a new id and the player;
    // answers the id, empty when the player does not exist or the store failed. Its `expire_time`
    // (UTC s, 0 for never) is checked by the server's clock.
    std::string AddMail(std::uint64_t player_id, const Mail& mail);

    // Stores a player's profile as it is, for tests (a forced one, a version ahead).
    bool PutProfile(std::uint64_t player_id, const ServerStore::Profile& profile);
    void SetAdsConfig(std::string ads_config);

    // The state, for tests to read.
    const ServerStore& Store() const { return _store; }

private:
    struct Answer;
    struct Caller;
    struct PendingFault {
        std::string path;
        Fault fault;
        int remaining = 0;
    };

    void serve(const httplib::Request& req, httplib::Response& res);
    // Reads the body through `read` up to the limit, then serves the request; a longer body is
    // refused with 413, before a byte of it is read when its declared length says so.
    template <class ContentReader>
    void serve_with_body(const httplib::Request& req, httplib::Response& res, const ContentReader& read);
    std::optional<Fault> take_fault(const std::string& path);
    void wait_for(int milliseconds);
    void wait_for_release();
    static Answer fault_answer(const Fault& fault);
    Answer answer_route(const ServerRoute& route, const httplib::Request& req);
    std::optional<Answer> check_sign_in(const httplib::Request& req, Caller& caller) const;
    Answer login(const std::string& body);
    Answer refresh(const std::string& body);
    Answer read_profile(const Caller& caller);
    Answer update_profile(const std::string& body, const Caller& caller);
    Answer client_config() const;
    Answer update_persona(const std::string& body, const Caller& caller);
    Answer star_rank() const;
    Answer read_mails(const Caller& caller) const;
    Answer claim_mail(const std::string& body, const Caller& caller);
    Answer read_complaints(const Caller& caller) const;
    Answer send_complaint(const std::string& body, const Caller& caller);
    Answer delete_account(const Caller& caller);
    Answer rank_status(const Caller& caller);
    Answer rank_read(const std::string& body, const Caller& caller) const;
    Answer rank_update(const std::string& body, const Caller& caller);
    Answer prepare_payment(const std::string& body, const Caller& caller);
    Answer verify_payment(const std::string& body, const Caller& caller);
    Answer fulfill_payment(const std::string& body, const Caller& caller);
    Answer read_membership(const std::string& body, const Caller& caller);
    Answer claim_membership(const std::string& body, const Caller& caller);
    Answer delete_membership_claims(const std::string& body, const Caller& caller);
    // The member's day a request names (its UTC second in its zone), checked against the caller, the
    // app and the server's clock; an answer when the request is refused.
    std::optional<Answer> membership_day(std::uint64_t player_id, const std::string& app_id,
                                         std::uint64_t timestamp_s, std::int64_t timezone,
                                         const Caller& caller, std::uint64_t& day) const;
    bool is_member(const Caller& caller) const;
    void fill_payment(const ServerStore::Payment& stored, Payment& out) const;
    // The payment of that id when it is the caller's; none otherwise.
    std::optional<ServerStore::Payment> callers_payment(const std::string& payment_id,
                                                        const Caller& caller) const;
    void seed_rivals(const Tournament& tournament, const std::string& group_id);
    // Whether the player may send another score update now; counts it when so.
    bool take_rank_update(std::uint64_t player_id);
    void record(JournalEntry entry);

    Settings _settings;
    std::unique_ptr<platform::Clock> _own_clock;
    const platform::Clock* _clock = nullptr;
    ServerStore _store;
    ServerCertificates _certificates;
    std::unique_ptr<httplib::SSLServer> _server;
    std::thread _thread;
    int _port = 0;
    std::atomic<bool> _stopping{false};

    mutable std::mutex _mutex;  // the journal, the faults, the ads configuration and the tournament
    std::condition_variable _stop_signal;
    bool _held_released = false;
    std::vector<JournalEntry> _journal;
    std::vector<PendingFault> _faults;
    std::optional<Tournament> _tournament;
    std::map<std::uint64_t, std::deque<std::uint64_t>> _rank_updates;  // per player, under _state_mutex
    // Sign-ins change several rows; one state change runs at a time.
    std::mutex _state_mutex;
};

}  // namespace tools

/*
 * Answers a game client's protobuf requests over HTTPS from a store on disk, and can be told to
 * give faulty answers. Start opens the store, binds the port and leaves a listening thread
 * running; Stop wakes waiting requests and joins that thread. A request goes through serve, which
 * finds its route, takes a matching fault and journals the result, and then through answer_route,
 * which checks the sign-in and the body and calls one handler. Handlers run one at a time under
 * _state_mutex; _mutex guards the journal, faults, tournament and ads text, and is taken second
 * where both are held. Handlers parse the body again without checking the result, relying on
 * answer_route's decode.
 */
#include "tools/gameserver/game_server.h"

#include <httplib.h>
#include <openssl/rand.h>

#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <list>
#include <random>

#include <google/protobuf/message.h>

#include "build_settings/game_server.h"
#include "framework/api/message_extension.h"
#include "framework/api/message_text.h"
#include "framework/api/persona_rules.h"
#include "framework/api/proto/api/account.pb.h"
#include "framework/api/proto/api/activity.pb.h"
#include "framework/api/proto/api/client_config.pb.h"
#include "framework/api/proto/api/complain.pb.h"
#include "framework/api/proto/api/mail.pb.h"
#include "framework/api/proto/api/payment.pb.h"
#include "framework/api/proto/api/persona.pb.h"
#include "framework/api/proto/api/profile.pb.h"
#include "framework/api/proto/api/subscription.pb.h"
#include "framework/api/proto/error_code.pb.h"
#include "platform/clock.h"
#include "platform/crypto.h"
#include "platform/hash.h"
#include "platform/purchase_receipt.h"
#include "tools/gameserver/server_routes.h"

namespace tools {

namespace {

constexpr const char* kBodyType = "application/x-protobuf";

// The portraits and frames a persona may name: "portrait_1" to "portrait_13", "portrait_frame_1" to
// "portrait_frame_7".
constexpr int kPortraits = 13;
constexpr int kFrames = 7;

// An empty id is none chosen, which the client shows as the first.
bool known_picture(const std::string& id, std::string_view prefix, int count) {
    if (id.empty()) return true;
    if (!id.starts_with(prefix)) return false;
    const std::string_view number = std::string_view(id).substr(prefix.size());
    // Two digits at most and no leading zero, so each picture has one spelling: "portrait_13"
    // leaves "13" and goes on, while "portrait_07" and "portrait_130" stop here. "portrait_14"
    // gets through to the range check at the end.
    if (number.empty() || number.size() > 2 || number.front() == '0') return false;
    int value = 0;
    for (char c : number) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value >= 1 && value <= count;
}

// Gives two hex digits for each random byte, so 24 bytes make a text of 48 characters. An empty
// result means that the generator failed, and callers must check for it before they store or send
// the value.
std::string random_hex(size_t bytes) {
    std::vector<std::uint8_t> data(bytes);
    if (RAND_bytes(data.data(), static_cast<int>(data.size())) != 1) return {};
    return platform::HexLower(data);
}

// The size check comes first because std::equal is given no end for b. The casts matter:
// std::tolower is undefined for a negative char, which a byte above 0x7f can be.
bool same_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Writes seven bits a byte, lowest first, with the top bit set on all but the last byte: 300
// becomes 0xAC 0x02. The last write stands outside the loop, so 0 still makes one byte.
void put_varint(std::string& out, std::uint64_t value) {
    while (value >= 0x80) {
        out += static_cast<char>((value & 0x7f) | 0x80);
        value >>= 7;
    }
    out += static_cast<char>(value);
}

// Fields of numbers no message of the schema uses: a varint, a text and a fixed 64-bit value.
std::string unknown_fields() {
    std::string out;
    // A field's key is its number shifted left by three, with the wire type in the low bits: 0 for
    // a varint, 2 for a length and its bytes, 1 for eight fixed bytes. Field 1000 as a varint
    // gives 8000.
    put_varint(out, 1000ull << 3 | 0);
    put_varint(out, 123456789);
    put_varint(out, 1001ull << 3 | 2);
    put_varint(out, 5);
    out += "extra";
    put_varint(out, 1002ull << 3 | 1);
    out.append(8, '\x2a');
    return out;
}

// Each connection on a thread of its own, at most `limit` at once; the accepting thread waits for
// room beyond that. A fixed pool of workers would let a few connections that never finish their TLS
// handshake hold every worker until their read time-out, and every other client wait for them.
class ConnectionThreads final : public httplib::TaskQueue {
public:
    // A limit of 0 is raised to 1, since the wait in enqueue would otherwise never end.
    explicit ConnectionThreads(std::size_t limit) : _limit(std::max<std::size_t>(1, limit)) {}
    ~ConnectionThreads() override { shutdown(); }

    void enqueue(std::function<void()> fn) override {
        std::unique_lock lock(_mutex);
        // Counts the workers still running: a finished one stays in _threads until it is joined.
        // With a limit of 4, four entries of which one is finished leave three running, so there
        // is room.
        _room.wait(lock, [&] { return _threads.size() - _finished.size() < _limit; });
        join_finished(lock);
        // The list node exists before the thread does, so the worker can hold an iterator to its
        // own entry; std::list keeps that iterator valid while other entries come and go. The
        // mutex is still held here, so the worker cannot report itself finished before its
        // std::thread has been assigned.
        auto worker = _threads.emplace(_threads.end());
        *worker = std::thread([this, worker, fn = std::move(fn)] {
            fn();
            // Taken only after fn has returned, so that connections run side by side.
            std::lock_guard done(_mutex);
            _finished.push_back(worker);
            _room.notify_all();
        });
    }
    void shutdown() override {
        std::unique_lock lock(_mutex);
        _room.wait(lock, [&] { return _threads.size() == _finished.size(); });
        join_finished(lock);
    }

private:
    using Workers = std::list<std::thread>;
    // A finished worker has nothing left to run but its return: joined here, it is gone at once.
    void join_finished(std::unique_lock<std::mutex>&) {
        // The caller holds _mutex. The join cannot deadlock on it, because a worker listed here
        // took the lock for the last time when it added itself. The join must come before the
        // erase: destroying a joinable std::thread ends the program.
        for (const Workers::iterator worker : _finished) {
            worker->join();
            _threads.erase(worker);
        }
        _finished.clear();
    }

    const std::size_t _limit;
    std::mutex _mutex;
    std::condition_variable _room;
    Workers _threads;
    // Entries of _threads whose function has returned and which still need their join. Each is
    // listed once, by its own worker.
    std::vector<Workers::iterator> _finished;
};

// One server to a port: the library's own options set SO_REUSEPORT, with which a second server binds a
// port in use beside the first and the system shares the connections between them (and their
// databases). SO_REUSEADDR alone only lets a server bind again while an old connection lingers.
void exclusive_port(socket_t sock) {
    const int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
}

// True for the kinds that stand in for the route's own answer: no sign-in check is made, no
// handler runs and the store does not change. The other kinds let the handler run and change only
// when or how its answer is sent.
bool replaces_answer(const GameServer::Fault& fault) {
    using Kind = GameServer::Fault::Kind;
    return fault.kind == Kind::Status || fault.kind == Kind::EmptyBody ||
           fault.kind == Kind::UndecodableBody || fault.kind == Kind::Error;
}

// The message of that type the bytes encode, or null.
std::unique_ptr<google::protobuf::Message> decode(const google::protobuf::Descriptor* type,
                                                  const std::string& bytes) {
    // The type is known only by its descriptor at run time, so the message is made from the
    // prototype. New hands ownership to the caller, and the unique_ptr takes it at once.
    std::unique_ptr<google::protobuf::Message> message(
        google::protobuf::MessageFactory::generated_factory()->GetPrototype(type)->New());
    if (!vexa::MessageExtension::TryParse(*message, bytes)) return nullptr;
    return message;
}

}  // namespace

// What a route answers: a status and the body's bytes.
struct GameServer::Answer {
    int status = 200;
    std::string body;

    static Answer Of(const google::protobuf::Message& reply) { return {200, reply.SerializeAsString()}; }
    // 400 for what the caller got wrong, 500 for the server's own failures.
    static Answer Failed(ErrorCode code, const std::string& desc) {
        APIError error;
        error.set_code(code);
        error.set_desc(desc);
        // Only these two codes give 500. A refused sign-in and an expired token are both 400, so a
        // client has to tell them apart by the code in the body.
        const bool server_side = code == DATABASE_INTERNAL_ERROR || code == SERVER_INTERNAL_ERROR;
        return {server_side ? 500 : 400, error.SerializeAsString()};
    }
};

// Who a signed-in request comes from.
struct GameServer::Caller {
    // Stays 0 until check_sign_in succeeds, and so also on routes that need no sign-in.
    std::uint64_t player_id = 0;
};

// Yields the first header of that name, whatever its case. An absent header gives nullopt, which
// differs from one sent empty.
std::optional<std::string> GameServer::JournalEntry::Header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (same_name(key, name)) return value;
    return std::nullopt;
}

GameServer::GameServer(Settings settings) : _settings(std::move(settings)) {
    if (_settings.app_id.empty()) _settings.app_id = build_settings::AppID;
    if (_settings.login_constant.empty()) _settings.login_constant = build_settings::LoginChecksumConstant;
    if (_settings.receipt_key.empty()) _settings.receipt_key = build_settings::StoreReceiptKey;
    // Copied out of the settings because SetTournament may replace it while the server runs;
    // handlers read this copy through CurrentTournament.
    _tournament = _settings.tournament;
    _clock = _settings.clock;
    // A clock given in the settings is borrowed and must outlive the server. Without one the
    // server makes its own, and _own_clock keeps it alive for the pointer.
    if (!_clock) {
        _own_clock = std::make_unique<platform::SystemClock>();
        _clock = _own_clock.get();
    }
}

GameServer::~GameServer() { Stop(); }

// Sessions, payments and journal entries hold these milliseconds as they are; mails, tournaments
// and membership days work in seconds, so their code divides by 1000 first.
std::uint64_t GameServer::Now() const { return _clock->UtcNowMs(); }

std::string GameServer::BaseUrl() const { return "https://127.0.0.1:" + std::to_string(_port); }

bool GameServer::WriteCaFile(const std::string& path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << CaPem();
    return static_cast<bool>(out);
}

// The order matters: the store and the certificates need the folder, and the TLS server needs the
// certificates. The port is bound on the calling thread, so that a failure can be reported through
// error.
bool GameServer::Start(std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (_server) return fail("already started");
    if (_settings.data_dir.empty()) return fail("no data folder");
    std::error_code ec;
    std::filesystem::create_directories(_settings.data_dir, ec);
    if (ec) return fail("cannot make the data folder " + _settings.data_dir + ": " + ec.message());
    std::string why;
    if (!_store.Open((std::filesystem::path(_settings.data_dir) / "gameserver.sqlite").string(), &why))
        return fail(why);
    if (!_certificates.LoadOrCreate(_settings.data_dir, &why)) return fail(why);
    // Login knows a social token only through the store, so the fixed test tokens are written
    // there before the server listens.
    if (_settings.with_test_tokens)
        for (const TestToken& t : TestTokens())
            _store.PutSocialToken(t.provider, t.token, {t.account_id, t.name, t.email, t.expired});

    _server =
        std::make_unique<httplib::SSLServer>(_certificates.ServerCertificate(), _certificates.ServerKey());
    if (!_server->is_valid()) return fail("cannot set up TLS");
    // At least two connections at once, so that a request being held or delayed leaves room for
    // another.
    const auto threads = static_cast<std::size_t>(std::max(2, _settings.threads));
    // The library owns the queue returned here and deletes it when listening ends.
    _server->new_task_queue = [threads] { return new ConnectionThreads(threads); };
    _server->set_socket_options(exclusive_port);
    _server->set_payload_max_length(_settings.max_body_bytes);
    _server->set_keep_alive_timeout(std::max(1, _settings.keep_alive_timeout_s));
    _server->set_keep_alive_max_count(
        static_cast<std::size_t>(std::max(1, _settings.keep_alive_max_requests)));
    _server->set_read_timeout(std::chrono::milliseconds(_settings.read_timeout_ms));
    _server->set_write_timeout(std::chrono::milliseconds(_settings.write_timeout_ms));
    // Both lambdas capture this, so the object must stay alive and in place until Stop has joined
    // the listening thread.
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { serve(req, res); };
    // The methods that carry a body read it themselves, within the limit.
    auto with_body = [this](const httplib::Request& req, httplib::Response& res,
                            const httplib::ContentReader& read) { serve_with_body(req, res, read); };
    // Every method reaches one handler, which answers 404 for anything off the route table.
    _server->Get(".*", handler);
    _server->Post(".*", with_body);
    _server->Put(".*", with_body);
    _server->Patch(".*", with_body);
    _server->Delete(".*", with_body);
    _server->Options(".*", handler);

    // A port setting of 0 or less asks the system for a free port, and _port then holds the one it
    // picked. A failed bind of either sort ends with _port at 0.
    if (_settings.port > 0)
        _port = _server->bind_to_port(_settings.bind_address, _settings.port) ? _settings.port : 0;
    else
        _port = _server->bind_to_any_port(_settings.bind_address);
    if (_port <= 0) {
        _port = 0;
        return fail("cannot listen on " + _settings.bind_address + ":" + std::to_string(_settings.port));
    }
    _thread = std::thread([this] { _server->listen_after_bind(); });
    // A stop before the accept loop runs would be lost and the join would never end: wait for it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The wait is measured on steady_clock and not on _clock: a clock given in the settings need
    // not move by itself, and the deadline might then never come.
    while (!_server->is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void GameServer::Stop() {
    {
        // Under the lock, so that a waiting answer cannot miss the signal between its check and its wait.
        std::lock_guard lock(_mutex);
        _stopping.store(true);
    }
    // Waiting requests are woken before the server is stopped, because listening ends only when
    // every connection's worker has finished. A request still held in wait_for_release would keep
    // the join below waiting for ever.
    _stop_signal.notify_all();
    if (_server) _server->stop();
    if (_thread.joinable()) _thread.join();
}

// A positive count is used up by that many matching requests, a negative one lasts until
// ClearFaults, and 0 adds nothing. An empty path matches every route.
void GameServer::InjectFault(const std::string& path, Fault fault, int count) {
    if (count == 0) return;
    std::lock_guard lock(_mutex);
    // A new Held fault closes the gate again; after an earlier ReleaseHeld the next held request
    // would otherwise pass straight through.
    if (fault.kind == Fault::Kind::Held) _held_released = false;
    _faults.push_back({path, std::move(fault), count});
}

void GameServer::ReleaseHeld() {
    {
        std::lock_guard lock(_mutex);
        _held_released = true;
    }
    _stop_signal.notify_all();
}

// Requests already held go on waiting, since they took their fault on arrival; ReleaseHeld or Stop
// lets them go.
void GameServer::ClearFaults() {
    std::lock_guard lock(_mutex);
    _faults.clear();
}

// At most one fault applies to a request, and the one injected first wins. With two faults on one
// path, counts 1 and 2, the first request gets the first fault and the next two get the second.
std::optional<GameServer::Fault> GameServer::take_fault(const std::string& path) {
    std::lock_guard lock(_mutex);
    for (auto it = _faults.begin(); it != _faults.end(); ++it) {
        if (!it->path.empty() && it->path != path) continue;
        // Copied before the erase below, which destroys the entry. A negative count is never
        // lowered, so its entry stays.
        Fault fault = it->fault;
        if (it->remaining > 0 && --it->remaining == 0) _faults.erase(it);
        return fault;
    }
    return std::nullopt;
}

// Returns a copy, so the caller can read it while requests go on adding entries.
std::vector<GameServer::JournalEntry> GameServer::Journal() const {
    std::lock_guard lock(_mutex);
    return _journal;
}

void GameServer::ClearJournal() {
    std::lock_guard lock(_mutex);
    _journal.clear();
}

void GameServer::record(JournalEntry entry) {
    std::lock_guard lock(_mutex);
    _journal.push_back(std::move(entry));
}

const std::vector<GameServer::TestToken>& GameServer::TestTokens() {
    using P = ServerStore::Provider;
    static const std::vector<TestToken> tokens = {
        {P::Facebook, "facebook-test-token-1", "fb-100001", "Test Player One", "one@example.com", false},
        {P::Facebook, "facebook-test-token-2", "fb-100002", "Test Player Two", "two@example.com", false},
        {P::Facebook, "facebook-expired-token", "fb-100009", "Expired Player", "", true},
        {P::Apple, "apple-test-token-1", "apple-000001", "", "", false},
        {P::Apple, "apple-test-token-2", "apple-000002", "", "", false},
        {P::Apple, "apple-expired-token", "apple-000009", "", "", true},
    };
    return tokens;
}

// Takes the lock the handlers run under, so a profile put from outside cannot land between the
// version check and the write in update_profile.
bool GameServer::PutProfile(std::uint64_t player_id, const ServerStore::Profile& profile) {
    std::lock_guard lock(_state_mutex);
    return _store.PutProfile(player_id, profile);
}

// Adds to the player's own thread a message of type REPLY, which send_complaint refuses from a
// client. An empty text or an unknown player gives false and stores nothing.
bool GameServer::AddSupportReply(std::uint64_t player_id, const std::string& message) {
    if (message.empty()) return false;
    std::lock_guard lock(_state_mutex);
    if (!_store.HasPlayer(player_id)) return false;
    ServerStore::Complaint reply;
    reply.player_id = player_id;
    reply.message = message;
    reply.message_type = ComplainMessage::REPLY;
    reply.created_at = Now();
    return _store.AddComplaint(reply);
}

void GameServer::SetAdsConfig(std::string ads_config) {
    std::lock_guard lock(_mutex);
    _settings.ads_config = std::move(ads_config);
}

void GameServer::AddFacebookToken(const std::string& token, const std::string& facebook_id,
                                  const std::string& name, const std::string& email, bool expired) {
    _store.PutSocialToken(ServerStore::Provider::Facebook, token, {facebook_id, name, email, expired});
}

void GameServer::AddAppleToken(const std::string& identity_token, const std::string& apple_account_id,
                               bool expired) {
    _store.PutSocialToken(ServerStore::Provider::Apple, identity_token, {apple_account_id, {}, {}, expired});
}

// Waits out the delay but ends early when Stop is called. The predicate looks at _stopping alone,
// because ReleaseHeld signals the same condition variable and must not cut a delay short. _mutex
// is free during the wait, so other requests go on.
void GameServer::wait_for(int milliseconds) {
    std::unique_lock lock(_mutex);
    _stop_signal.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return _stopping.load(); });
}

void GameServer::wait_for_release() {
    std::unique_lock lock(_mutex);
    _stop_signal.wait(lock, [this] { return _held_released || _stopping.load(); });
}

// Gathers the body within the limit and hands serve a request that holds it. The declared length
// is checked before anything is read, and the running total covers bodies that declare none. With
// a limit of 1000 and pieces of 600 bytes, the first piece is kept and the second, which would
// make 1200, ends the read.
template <class ContentReader>
void GameServer::serve_with_body(const httplib::Request& req, httplib::Response& res,
                                 const ContentReader& read) {
    httplib::Request whole = req;
    bool too_long = false;
    const std::string declared = req.get_header_value("Content-Length");
    std::uint64_t length = 0;
    if (!declared.empty()) {
        // from_chars reports overflow and stops at the first character that is no digit, so "12x",
        // "+5" and a number beyond 64 bits all count as too long.
        const auto [end, ec] = std::from_chars(declared.data(), declared.data() + declared.size(), length);
        too_long = ec != std::errc() || end != declared.data() + declared.size() ||
                   length > _settings.max_body_bytes;
    }
    if (!too_long)
        read([&](const char* data, size_t size) {
            too_long = whole.body.size() + size > _settings.max_body_bytes;
            if (!too_long) whole.body.append(data, size);
            return !too_long;
        });
    if (!too_long) {
        serve(whole, res);
        return;
    }
    // A request that is too long never reaches serve: it uses up no fault, and its journal entry
    // has neither body nor decoded text.
    JournalEntry entry;
    entry.method = req.method;
    entry.path = req.path;
    entry.headers.assign(req.headers.begin(), req.headers.end());
    entry.status = 413;
    entry.at_ms = Now();
    record(std::move(entry));
    res.status = 413;
    // The rest of the body is never read: the connection cannot carry another request.
    res.set_header("Connection", "close");
}

void GameServer::serve(const httplib::Request& req, httplib::Response& res) {
    JournalEntry entry;
    entry.method = req.method;
    entry.path = req.path;
    entry.headers.assign(req.headers.begin(), req.headers.end());
    entry.body = req.body;
    entry.at_ms = Now();

    const ServerRoute* route = FindServerRoute(req.path, req.method);
    // With debug routes off, such a route is answered just like a path that does not exist.
    if (route && route->debug_only && !_settings.debug_routes) route = nullptr;
    if (!route) {
        // Returns before take_fault, so a request off the route table does not use up a fault, not
        // even one meant for any path.
        res.status = 404;
        entry.status = 404;
        record(std::move(entry));
        return;
    }
    // This decode serves the journal only; answer_route decodes the body again and decides what to
    // answer when it fails.
    if (std::unique_ptr<google::protobuf::Message> request = decode(route->request, req.body))
        entry.decoded = vexa::MessageText::ToString(*request);
    // Taken once a request, and before the handler: a delay or a hold waits without _state_mutex,
    // so other requests are answered meanwhile.
    const std::optional<Fault> fault = take_fault(req.path);
    if (fault && fault->kind == Fault::Kind::Delay) wait_for(fault->delay_ms);
    if (fault && fault->kind == Fault::Kind::Held) wait_for_release();

    Answer answer = fault && replaces_answer(*fault) ? fault_answer(*fault) : answer_route(*route, req);
    // Protobuf fields may simply follow one another, so the appended bytes leave a valid reply
    // with extra fields the client's schema does not know. Error answers stay as they are.
    if (fault && fault->kind == Fault::Kind::UnknownFields && answer.status == 200)
        answer.body += unknown_fields();

    // Journaled before the reply leaves, so whoever has received an answer finds its entry in the
    // journal.
    entry.status = answer.status;
    record(std::move(entry));
    res.status = answer.status;
    // The handler has run by now and its changes stay in the store, although the client never gets
    // a whole answer.
    if (fault && fault->kind == Fault::Kind::CloseMidReply) {
        // Promises more than it sends: the client sees the connection close in the middle of the body.
        auto body = std::make_shared<std::string>(std::move(answer.body));
        // The library calls the provider after serve has returned, so the lambda shares ownership
        // of the bytes. An answer of 100 bytes is announced as 164; once offset reaches 100, the
        // false ends the connection.
        res.set_content_provider(
            body->size() + 64, kBodyType, [body](size_t offset, size_t length, httplib::DataSink& sink) {
                if (offset >= body->size()) return false;
                sink.write(body->data() + offset, std::min(length, body->size() - offset));
                return true;
            });
        return;
    }
    if (!answer.body.empty()) res.set_content(answer.body, kBodyType);
}

GameServer::Answer GameServer::fault_answer(const Fault& fault) {
    switch (fault.kind) {
        case Fault::Kind::Status:
            return {fault.status, fault.body};
        case Fault::Kind::EmptyBody:
            return {200, {}};
        case Fault::Kind::UndecodableBody:
            return {200, std::string("\x0a\xff\xff\xff\xff\x0f", 6)};  // a length past the end
        // Only Error arrives here: serve calls this for the four kinds that replaces_answer
        // admits, and the other three have their cases above.
        default: {
            APIError error;
            error.set_code(static_cast<ErrorCode>(fault.code));
            error.set_desc(fault.desc);
            return {fault.status, error.SerializeAsString()};
        }
    }
}

GameServer::Answer GameServer::answer_route(const ServerRoute& route, const httplib::Request& req) {
    Caller caller;
    // The sign-in comes before the decode, so a request that is wrong in both ways is refused for
    // its sign-in.
    if (!route.without_sign_in)
        if (std::optional<Answer> refused = check_sign_in(req, caller)) return std::move(*refused);
    if (!decode(route.request, req.body))
        return Answer::Failed(PARAMETER_ERROR, route.request->name() + " could not be decoded");
    // Held until the handler returns. Handlers read the store, decide and write in separate calls,
    // and two requests doing so at once could both act on the same old state.
    std::lock_guard lock(_state_mutex);
    switch (route.kind) {
        case RouteKind::Login:
            return login(req.body);
        case RouteKind::Refresh:
            return refresh(req.body);
        case RouteKind::ReadProfile:
            return read_profile(caller);
        case RouteKind::UpdateProfile:
            return update_profile(req.body, caller);
        case RouteKind::ClientConfig:
            return client_config();
        case RouteKind::UpdatePersona:
            return update_persona(req.body, caller);
        case RouteKind::StarRank:
            return star_rank();
        case RouteKind::ReadMails:
            return read_mails(caller);
        case RouteKind::ClaimMail:
            return claim_mail(req.body, caller);
        case RouteKind::ReadComplaints:
            return read_complaints(caller);
        case RouteKind::SendComplaint:
            return send_complaint(req.body, caller);
        case RouteKind::DeleteAccount:
            return delete_account(caller);
        case RouteKind::RankStatus:
            return rank_status(caller);
        case RouteKind::RankRead:
            return rank_read(req.body, caller);
        case RouteKind::RankUpdate:
            return rank_update(req.body, caller);
        case RouteKind::PreparePayment:
            return prepare_payment(req.body, caller);
        case RouteKind::VerifyPayment:
            return verify_payment(req.body, caller);
        case RouteKind::FulfillPayment:
            return fulfill_payment(req.body, caller);
        case RouteKind::ReadMembership:
            return read_membership(req.body, caller);
        case RouteKind::ClaimMembership:
            return claim_membership(req.body, caller);
        case RouteKind::DeleteMembershipClaims:
            return delete_membership_claims(req.body, caller);
        case RouteKind::Placeholder:
            break;
    }
    // A valid reply with no members, until the route's own issue gives it behaviour.
    return {200, {}};
}

std::optional<GameServer::Answer> GameServer::check_sign_in(const httplib::Request& req,
                                                            Caller& caller) const {
    // The token alone finds the session, and the other three headers must then agree with it. An
    // answer returned means refused; nullopt means signed in, with caller filled.
    const auto session = _store.SessionByToken(req.get_header_value("token"));
    if (!session) return Answer::Failed(AUTH_FAIL_ERROR, "unknown token");
    if (req.get_header_value("appId") != _settings.app_id ||
        req.get_header_value("playerId") != std::to_string(session->player_id) ||
        req.get_header_value("playerSecret") != session->secret)
        return Answer::Failed(AUTH_FAIL_ERROR, "the sign-in headers do not match the token");
    // Tested last, so only a request that is otherwise right learns that its token has expired.
    // The token no longer counts at the very millisecond of token_expire.
    if (Now() >= session->token_expire) return Answer::Failed(TOKEN_EXPIRE_ERROR, "token expired");
    caller.player_id = session->player_id;
    return std::nullopt;
}

GameServer::Answer GameServer::login(const std::string& body) {
    CLogin request;
    request.ParseFromString(body);
    if (request.app_id() != _settings.app_id) return Answer::Failed(CHECKSUM_ERROR, "unknown app id");
    if (request.device_id().empty()) return Answer::Failed(PARAMETER_ERROR, "no device id");
    // The client must join the same two texts in the same order, device id first and nothing
    // between them.
    if (request.checksum() != platform::Sha1Hex(request.device_id() + _settings.login_constant))
        return Answer::Failed(CHECKSUM_ERROR, "checksum mismatch");

    const std::uint64_t now = Now();
    // Id 0 stands for no player: here it means that the store failed, and from BoundPlayer below
    // it means that the account is bound to nobody.
    std::uint64_t player_id = _store.PlayerOfDevice(request.device_id(), now);
    if (player_id == 0) return Answer::Failed(DATABASE_INTERNAL_ERROR, "cannot store the player");

    // A social token signs in as the player its account is bound to, and binds it to this one otherwise.
    struct Social {
        ServerStore::Provider provider;
        const std::string& token;
        ErrorCode refused;
    };
    // player_id carries over from one provider to the next. If the first account is bound to
    // player 7 and the second to nobody, the second becomes bound to 7 too; if both are bound, the
    // second decides who signs in.
    for (const Social& social :
         {Social{ServerStore::Provider::Facebook, request.facebook_token(), FACEBOOK_AUTH_EXPIRE_ERROR},
          Social{ServerStore::Provider::Apple, request.apple_identity_token(), APPLE_ID_AUTH_EXPIRE_ERROR}}) {
        if (social.token.empty()) continue;
        const auto account = _store.FindSocialToken(social.provider, social.token);
        // A token that is unknown or expired ends the login; there is no falling back to the
        // device's player.
        if (!account || account->expired)
            return Answer::Failed(social.refused, "the social sign-in was refused");
        if (const std::uint64_t bound = _store.BoundPlayer(social.provider, account->account_id))
            player_id = bound;
        else if (!_store.Bind(social.provider, *account, player_id))
            return Answer::Failed(DATABASE_INTERNAL_ERROR, "cannot bind the social account");
    }

    ServerStore::Session session;
    session.player_id = player_id;
    session.token = random_hex(24);
    session.secret = random_hex(16);
    session.refresh_token = random_hex(24);
    session.token_expire = now + _settings.token_lifetime_ms;
    session.refresh_expire = now + _settings.refresh_token_lifetime_ms;
    if (session.token.empty() || session.secret.empty() || session.refresh_token.empty())
        return Answer::Failed(SERVER_INTERNAL_ERROR, "no randomness");
    if (!_store.AddSession(session))
        return Answer::Failed(DATABASE_INTERNAL_ERROR, "cannot store the session");

    SLogin reply;
    reply.set_player_id(player_id);
    reply.set_token(session.token);
    reply.set_refresh_token(session.refresh_token);
    reply.set_secret(session.secret);
    reply.set_timestamp(now);
    // These are lifetimes to be counted from timestamp, while the session in the store holds the
    // moments of expiry.
    reply.set_expire(_settings.token_lifetime_ms);
    reply.set_refresh_expire(_settings.refresh_token_lifetime_ms);
    reply.set_country(_settings.country);
    // Read after the loop above, so that an account bound by this very login is in the reply.
    const ServerStore::Bindings bindings = _store.BindingsOf(player_id);
    reply.set_facebook_id(bindings.facebook.account_id);
    reply.set_facebook_name(bindings.facebook.name);
    reply.set_facebook_email(bindings.facebook.email);
    reply.set_apple_account_id(bindings.apple_account_id);
    return Answer::Of(reply);
}

GameServer::Answer GameServer::refresh(const std::string& body) {
    CRefreshToken request;
    request.ParseFromString(body);
    const std::uint64_t now = Now();
    const auto session = _store.SessionByRefreshToken(request.refresh_token());
    // Whatever part is wrong, the answer is the same code and text, so the client cannot tell a
    // mismatch from an expiry.
    if (!session || request.refresh_token().empty() || session->player_id != request.player_id() ||
        session->secret != request.secret() || request.app_id() != _settings.app_id ||
        now >= session->refresh_expire)
        return Answer::Failed(REFRESH_TOKEN_EXPIRE_ERROR, "the refresh was refused");
    // The copy keeps the player and the secret. Only the two tokens and their expiries change, and
    // the reply carries no secret, so the client goes on using the one from its login.
    ServerStore::Session renewed = *session;
    renewed.token = random_hex(24);
    renewed.refresh_token = random_hex(24);
    renewed.token_expire = now + _settings.token_lifetime_ms;
    renewed.refresh_expire = now + _settings.refresh_token_lifetime_ms;
    if (renewed.token.empty() || renewed.refresh_token.empty())
        return Answer::Failed(SERVER_INTERNAL_ERROR, "no randomness");
    // The session is named by the old refresh token, as renewed already holds the new one.
    if (!_store.RenewSession(request.refresh_token(), renewed))
        return Answer::Failed(DATABASE_INTERNAL_ERROR, "cannot store the session");
    SRefreshToken reply;
    reply.set_timestamp(now);
    reply.set_expire(_settings.token_lifetime_ms);
    reply.set_refresh_expire(_settings.refresh_token_lifetime_ms);
    reply.set_token(renewed.token);
    reply.set_refresh_token(renewed.refresh_token);
    return Answer::Of(reply);
}

GameServer::Answer GameServer::read_profile(const Caller& caller) {
    const ServerStore::Profile stored = _store.ProfileOf(caller.player_id);
    SGetProfile reply;
    // Always a profile, version 0 when the player has none yet.
    Profile& profile = *reply.mutable_profile();
    profile.set_json(stored.json);
    profile.set_version(stored.version);
    profile.set_force(stored.force);
    return Answer::Of(reply);
}

GameServer::Answer GameServer::update_profile(const std::string& body, const Caller& caller) {
    CUpdateProfile request;
    request.ParseFromString(body);
    if (!request.has_profile()) return Answer::Failed(PARAMETER_ERROR, "no profile");
    ServerStore::Profile stored = _store.ProfileOf(caller.player_id);
    // A write is taken only when the client built on the stored version. With version 5 stored, a
    // request with old_version 5 and a profile of version 6 is saved and comes back; one with
    // old_version 4 saves nothing and gets version 5 back, also with status 200.
    if (request.old_version() == stored.version) {
        // An accepted update clears force, whatever the sent profile holds.
        stored = {request.profile().json(), request.profile().version(), false};
        if (!_store.PutProfile(caller.player_id, stored))
            return Answer::Failed(DATABASE_INTERNAL_ERROR, "cannot store the profile");
    }
    // Another version than the one sent tells the client of the conflict.
    SUpdateProfile reply;
    Profile& profile = *reply.mutable_profile();
    profile.set_json(stored.json);
    profile.set_version(stored.version);
    profile.set_force(stored.force);
    return Answer::Of(reply);
}

GameServer::Answer GameServer::client_config() const {
    SClientConfig reply;
    std::lock_guard lock(_mutex);
    reply.set_ads(_settings.ads_config);
    return Answer::Of(reply);
}

GameServer::Answer GameServer::update_persona(const std::string& body, const Caller& caller) {
    CUpdatePersona request;
    request.ParseFromString(body);
    // The client cleans the name before it sends it; what arrives otherwise is refused, not repaired.
    // A player who never named itself sends none.
    if (vexa::PersonaRules::CleanName(request.name()) != request.name())
        return Answer::Failed(PARAMETER_ERROR, "the name is too long or holds control characters");
    // The frames' prefix begins with the portraits' prefix, but a frame cannot pass as a portrait:
    // "portrait_frame_1" leaves "frame_1", which is longer than two characters.
    if (!known_picture(request.avatar_id(), "portrait_", kPortraits) ||
        !known_picture(request.avatar_frame_id(), "portrait_frame_", kFrames))
        return Answer::Failed(PARAMETER_ERROR, "no such portrait or frame");
    ServerStore::Persona persona;
    persona.player_id = caller.player_id;
    persona.name = request.name();
    persona.avatar_id = request.avatar_id();
    persona.avatar_frame_id = request.avatar_frame_id();
    persona.country = request.country();
    persona.platform = request.platform();
    persona.max_level = request.max_level();
    persona.star_count = request.star_count();
    persona.iap_count = request.iap_count();
    persona.iap_total = request.iap_total();
    if (!_store.PutPersona(persona))
        return Answer::Failed(DATABASE_INTERNAL_ERROR, "cannot store the persona");
    return Answer::Of(SUpdatePersona());
}

GameServer::Answer GameServer::read_mails(const Caller& caller) const {
    SListMails reply;
    // A stored body is a whole serialised Mail, parsed straight into the reply. One that does not
    // decode fails the whole list and is not skipped.
    for (const ServerStore::StoredMail& stored : _store.MailsOf(caller.player_id, Now() / 1000))
        if (!reply.add_mails()->ParseFromString(stored.body))
            return Answer::Failed(DATABASE_INTERNAL_ERROR, "a stored mail does not decode");
    return Answer::Of(reply);
}

GameServer::Answer GameServer::claim_mail(const std::string& body, const Caller& caller) {
    CClaimMail request;
    request.ParseFromString(body);
    switch (_store.ClaimMail(caller.player_id, request.mail_id(), Now() / 1000)) {
        case ServerStore::ClaimMailResult::Claimed:
            return Answer::Of(SClaimMail());
        case ServerStore::ClaimMailResult::NotFound:
            return Answer::Failed(PARAMETER_ERROR, "no such mail");
        case ServerStore::ClaimMailResult::AlreadyClaimed:
            return Answer::Failed(PARAMETER_ERROR, "the mail was claimed already");
        case ServerStore::ClaimMailResult::Expired:
            return Answer::Failed(PARAMETER_ERROR, "the mail has expired");
        case ServerStore::ClaimMailResult::Failed:
            break;
    }
    return Answer::Failed(DATABASE_INTERNAL_ERROR, "cannot claim the mail");
}

std::string GameServer::AddMail(std::uint64_t player_id, const Mail& mail) {
    std::lock_guard lock(_state_mutex);
    if (!_store.HasPlayer(player_id)) return {};
    // The id, player and status replace whatever the given mail holds, and must be set before it
    // is serialised, because read_mails sends those bytes as they are. The id and expiry stored
    // beside the body have to agree with it.
    Mail sent = mail;
    sent.set_mail_id(random_hex(12));
    sent.set_player_id(player_id);
    sent.set_mail_status(SENT);
    ServerStore::StoredMail stored;
    stored.mail_id = sent.mail_id();
    stored.player_id = player_id;
    stored.body = sent.SerializeAsString();
    stored.expire_time = sent.expire_time();
    // An empty id means that random_hex failed. Every failure returns an empty text, and success
    // the new mail's id.
    if (stored.mail_id.empty() || !_store.AddMail(stored)) return {};
    return stored.mail_id;
}

}  // namespace tools

namespace tools {

GameServer::Answer GameServer::read_complaints(const Caller& caller) const {
    SListComplainMessage reply;
    for (const ServerStore::Complaint& c : _store.ComplaintsOf(caller.player_id)) {
        ComplainMessage& message = *reply.add_messages();
        message.set_player_id(c.player_id);
        message.set_message(c.message);
        message.set_message_type(static_cast<ComplainMessage::MessageType>(c.message_type));
        message.set_created_at(c.created_at);
        message.set_email(c.email);
        message.set_platform(static_cast<Platform>(c.platform));
    }
    return Answer::Of(reply);
}

GameServer::Answer GameServer::send_complaint(const std::string& body, const Caller& caller) {
    CSendComplainMessage request;
    request.ParseFromString(body);
    if (!request.has_message()) return Answer::Failed(PARAMETER_ERROR, "no message");
    const ComplainMessage& message = request.message();
    if (message.message().empty()) return Answer::Failed(PARAMETER_ERROR, "an empty message");
    // size() counts bytes and not characters, so a text outside ASCII reaches the limit sooner.
    if (message.message().size() > MaxComplaintBytes)
        return Answer::Failed(PARAMETER_ERROR, "the message is too long");
    // A player writes only into its own thread, and only as the player.
    if (message.player_id() != caller.player_id)
        return Answer::Failed(PARAMETER_ERROR, "the message names another player");
    if (message.message_type() != ComplainMessage::COMPLAIN)
        return Answer::Failed(PARAMETER_ERROR, "a player's message must be a complaint");
    ServerStore::Complaint stored;
    stored.player_id = caller.player_id;
    stored.message = message.message();
    stored.message_type = ComplainMessage::COMPLAIN;
    stored.created_at = Now();  // the server's time, whatever the client wrote
    stored.email = message.email();
    stored.platform = message.platform();
    if (!_store.AddComplaint(stored))
        return Answer::Failed(DATABASE_INTERNAL_ERROR, "cannot store the message");
    return Answer::Of(SSendComplainMessage());
}

GameServer::Answer GameServer::delete_account(const Caller& caller) {
    if (!_store.DeletePlayer(caller.player_id))
        return Answer::Failed(DATABASE_INTERNAL_ERROR, "cannot delete the account");
    return Answer::Of(SDeleteAccount());
}

}  // namespace tools

namespace tools {

namespace {

// A text's FNV-1a hash: the same on every run, unlike std::hash, so seeded rivals replay.
std::uint64_t stable_hash(const std::string& text) {
    // The product wraps at 64 bits, as unsigned arithmetic is defined to. Changing either number
    // would give every group other rivals with other ids.
    std::uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

// Given out by index and repeated after the twentieth, so rivals 0 and 20 share a name.
constexpr const char* kRivalNames[] = {"Amelie", "Bruno", "Chiara", "Dmitri", "Esme", "Farid", "Greta",
                                       "Hugo",   "Ines",  "Jonas",  "Kira",   "Luca", "Mina",  "Noor",
                                       "Oskar",  "Pia",   "Quinn",  "Rosa",   "Sven", "Tilda"};
// Rivals' player ids start here, far above the ids players are given.
constexpr std::uint64_t kRivalIdBase = 9'000'000'000'000ull;
// A board without players shows rivals above these ids, apart from the tournaments' rivals.
constexpr std::uint64_t kStarRivalIdBase = 9'500'000'000'000ull;

}  // namespace

GameServer::Answer GameServer::star_rank() const {
    SGetStarRank reply;
    auto add = [&reply](const ServerStore::Persona& p) {
        PlayerStarInfo& info = *reply.add_players();
        info.set_player_id(p.player_id);
        info.set_name(p.name);
        info.set_avatar_id(p.avatar_id);
        info.set_avatar_frame_id(p.avatar_frame_id);
        info.set_start_count(p.star_count);
    };
    std::vector<ServerStore::Persona> board = _store.StarRank(100);
    if (board.empty()) {
        // No player has shown its stars yet: seeded rivals, the same on every ask, most stars first.
        std::mt19937_64 random(_settings.star_rank_seed);
        // Each rival draws its portrait, frame and stars in that order from one generator; another
        // order or an extra draw would change the board a seed gives. The rivals are never stored,
        // so they are gone once StarRank returns a player.
        std::uniform_int_distribution<std::uint64_t> stars(0, 180);
        std::uniform_int_distribution<int> portrait(1, kPortraits), frame(1, 3);
        for (int i = 0; i < _settings.star_rank_rivals; ++i) {
            ServerStore::Persona rival;
            rival.player_id = kStarRivalIdBase + static_cast<std::uint64_t>(i);
            rival.name = std::string(kRivalNames[static_cast<size_t>(i) % std::size(kRivalNames)]);
            rival.avatar_id = "portrait_" + std::to_string(portrait(random));
            rival.avatar_frame_id = "portrait_frame_" + std::to_string(frame(random));
            rival.star_count = stars(random);
            board.push_back(std::move(rival));
        }
        // Stable, so that rivals with equal stars keep the order they were made in and ties come
        // out alike on every ask.
        std::stable_sort(board.begin(), board.end(),
                         [](const ServerStore::Persona& a, const ServerStore::Persona& b) {
                             return a.star_count > b.star_count;
                         });
    }
    for (const ServerStore::Persona& p : board) add(p);
    return Answer::Of(reply);
}

namespace {

// The start belongs to the tournament and the end does not: from 100 to 200, second 100 is in and
// second 200 is over.
bool running(const GameServer::Tournament& t, std::uint64_t now_s) {
    return t.is_open == 1 && now_s >= t.start_time && now_s < t.end_time;
}

// Gives 0 when there are no targets; seed_rivals then uses a top score of its own, and rank_update
// sets no ceiling.
std::uint64_t target_sum(const GameServer::Tournament& t) {
    std::uint64_t sum = 0;
    for (std::uint64_t target : t.level_targets) sum += target;
    return sum;
}

}  // namespace

void GameServer::SetTournament(std::optional<Tournament> tournament) {
    std::lock_guard lock(_mutex);
    _tournament = std::move(tournament);
}

// Returns a copy, so a handler works with one tournament to its end even if SetTournament replaces
// it meanwhile.
std::optional<GameServer::Tournament> GameServer::CurrentTournament() const {
    std::lock_guard lock(_mutex);
    return _tournament;
}

bool GameServer::PutRankEntry(const ServerStore::RankEntry& entry) { return _store.PutRankEntry(entry); }

void GameServer::seed_rivals(const Tournament& t, const std::string& group_id) {
    // Mixing in the group id gives each group its own draws, while the same tournament seed and
    // group always start the same sequence.
    std::mt19937_64 random(t.seed ^ stable_hash(group_id));
    const std::uint64_t sum = target_sum(t);
    // Rivals spread over what a good week scores; in steps of 10, so that some tie.
    const std::uint64_t top = sum > 0 ? sum : 10'000;
    // Draws tenths of the top, which are multiplied by 10 below: targets adding up to 2000 give a
    // draw from 0 to 200 and scores from 0 to 2000.
    std::uniform_int_distribution<std::uint64_t> score(0, top / 10);
    std::uniform_int_distribution<int> avatar(1, 8);
    // Picks one of a million blocks of 100 ids: a hash ending in 123456 gives the base plus
    // 12,345,600, and the rivals count up from there. The last block ends 99,999,999 above the
    // base, well below kStarRivalIdBase.
    const std::uint64_t group_base = kRivalIdBase + (stable_hash(group_id) % 1'000'000) * 100;
    for (int i = 0; i < t.rivals; ++i) {
        ServerStore::RankEntry rival;
        rival.tournament_id = t.id;
        rival.group_id = group_id;
        rival.player_id = group_base + static_cast<std::uint64_t>(i);
        rival.player_group_id = group_id;
        rival.name = std::string(kRivalNames[static_cast<size_t>(i) % std::size(kRivalNames)]);
        rival.avatar_id = std::to_string(avatar(random));
        rival.score = score(random) * 10;
        _store.PutRankEntry(rival);
    }
}

GameServer::Answer GameServer::rank_status(const Caller& caller) {
    SGetActivityStatus reply;
    const std::optional<Tournament> current = CurrentTournament();
    if (!current) return Answer::Of(reply);  // none runs: everything default, is_open 0
    const Tournament& t = *current;
    const std::uint64_t now_s = Now() / 1000;
    reply.set_id(t.id);
    reply.set_start_time(t.start_time);
    reply.set_end_time(t.end_time);
    reply.set_map_id(t.map_id);
    if (now_s < t.start_time || now_s >= t.end_time) {
        reply.set_is_open(0);  // not begun yet, or over
        return Answer::Of(reply);
    }
    reply.set_is_open(t.is_open);
    bool created = false;
    // This is where a player gets a group; rank_read and rank_update only look one up. A client
    // must therefore ask for the status before it can read the board or send a score.
    const std::string group = _store.RankGroupOf(t.id, caller.player_id, t.group_size, &created);
    if (group.empty()) return Answer::Failed(DATABASE_INTERNAL_ERROR, "cannot place the player in a group");
    // Only the request that opened the group fills it, and it does so before the id goes out, so
    // the first reading of the board already shows the rivals.
    if (created) seed_rivals(t, group);
    reply.set_group_id(group);
    return Answer::Of(reply);
}

GameServer::Answer GameServer::rank_read(const std::string& body, const Caller& caller) const {
    CListRankActivity request;
    request.ParseFromString(body);
    SListRankActivity reply;
    const std::optional<Tournament> current = CurrentTournament();
    if (!current) return Answer::Of(reply);
    // Only the caller's own group of the current tournament is shown; a stale or foreign group id
    // reads as an empty board.
    const std::string group = _store.FindRankGroup(current->id, caller.player_id);
    if (group.empty() || group != request.group_id()) return Answer::Of(reply);
    for (const ServerStore::RankEntry& e : _store.RankEntriesOf(current->id, group)) {
        PlayerRankInfo& info = *reply.add_players();
        info.set_group_id(e.group_id);
        info.set_player_id(e.player_id);
        info.set_player_group_id(e.player_group_id);
        info.set_player_name(e.name);
        info.set_score(e.score);
        info.set_avatar_id(e.avatar_id);
        info.set_avatar_frame_id(e.avatar_frame_id);
    }
    return Answer::Of(reply);
}

// Keeps the moments of each player's accepted updates and drops those that have left the window.
// With a limit of 3 and a window of 1000 ms, updates at 0, 400 and 800 pass, one at 900 is refused
// and one at 1000 passes. A refused update is not noted, so it does not lengthen the wait.
// _rank_updates has no lock of its own and relies on the handlers' _state_mutex.
bool GameServer::take_rank_update(std::uint64_t player_id) {
    const std::uint64_t now = Now();
    std::deque<std::uint64_t>& sent = _rank_updates[player_id];
    while (!sent.empty() && now - sent.front() >= _settings.rank_update_window_ms) sent.pop_front();
    if (static_cast<int>(sent.size()) >= _settings.rank_update_limit) return false;
    sent.push_back(now);
    return true;
}

GameServer::Answer GameServer::rank_update(const std::string& body, const Caller& caller) {
    CUpdateRankActivity request;
    request.ParseFromString(body);
    const std::optional<Tournament> current = CurrentTournament();
    if (!current || !running(*current, Now() / 1000))
        return Answer::Failed(PARAMETER_ERROR, "no tournament runs");
    const Tournament& t = *current;
    const std::string group = _store.FindRankGroup(t.id, caller.player_id);
    if (group.empty() || group != request.group_id())
        return Answer::Failed(PARAMETER_ERROR, "the group is not the player's");
    // Counted before the numbers are checked, so an update refused for its score uses up a place
    // as well.
    if (!take_rank_update(caller.player_id)) return Answer::Failed(PARAMETER_ERROR, "too many score updates");

    // The client's numbers are its claim only: a total beyond what the levels allow, or bots beyond
    // what the client's own draw can give for that total, are refused.
    const std::uint64_t score = request.score();
    const std::uint64_t sum = target_sum(t);
    if (sum > 0 && score > sum * t.score_ceiling_factor)
        return Answer::Failed(PARAMETER_ERROR, "the score is beyond the tournament's levels");
    // The first target plus 10 is the least a bot may always have, so bots can be ahead of a
    // player who has hardly scored. With a first target of 200, a score of 1000 allows 1031 and
    // 1101, while a score of 50 allows 210 for both.
    const std::uint64_t first_target = t.level_targets.empty() ? 0 : t.level_targets.front();
    const auto bot_limit = [&](double factor) {
        const auto drawn = static_cast<std::uint64_t>(static_cast<double>(score) * factor) + 1;
        return std::max(drawn, first_target + 10);
    };
    if (request.score_a() > bot_limit(1.03) || request.score_b() > bot_limit(1.1))
        return Answer::Failed(PARAMETER_ERROR, "a rival's score is beyond the player's");

    // Scores only rise: an update never lowers what the board shows.
    const auto put = [&](const std::string& player_group_id, std::uint64_t value) {
        ServerStore::RankEntry entry;
        // Starting from the stored entry keeps what is not set below, such as the frame, and gives
        // std::max the old score: 500 stored and 450 sent leaves 500, though the name and avatar
        // still change.
        if (auto stored = _store.FindRankEntry(t.id, group, caller.player_id, player_group_id))
            entry = *stored;
        entry.tournament_id = t.id;
        entry.group_id = group;
        entry.player_id = caller.player_id;
        entry.player_group_id = player_group_id;
        entry.name = request.player_name();
        entry.avatar_id = request.avatar_id();
        entry.score = std::max(entry.score, value);
        return _store.PutRankEntry(entry);
    };
    // The player and its two bots are three entries under the same player id, told apart only by
    // player_group_id: the plain group id, and the same with "_A" and "_B".
    if (!put(group, score) || !put(group + "_A", request.score_a()) || !put(group + "_B", request.score_b()))
        return Answer::Failed(DATABASE_INTERNAL_ERROR, "cannot store the scores");
    return Answer::Of(SUpdateRankActivity());
}

}  // namespace tools

namespace tools {

namespace {

// The longest product id a payment is prepared for.
constexpr size_t kMaxProductIdBytes = 128;

}  // namespace

// Turns a stored payment into the message sent. The casts rely on the store's platform and status
// numbers being those of the protobuf enums. is_test comes from the settings and not from the
// payment, and is_duplicate is left to verify_payment.
void GameServer::fill_payment(const ServerStore::Payment& stored, Payment& out) const {
    out.set_payment_id(stored.payment_id);
    out.set_transaction_id(stored.transaction_id);
    out.set_platform(static_cast<Platform>(stored.platform));
    out.set_player_id(stored.player_id);
    out.set_product_id(stored.product_id);
    out.set_status(static_cast<Payment::PaymentStatus>(stored.status));
    out.set_is_test(_settings.test_payments);
    out.set_iso_currency_code(stored.iso_currency_code);
    out.set_localized_price(stored.localized_price);
}

std::optional<ServerStore::Payment> GameServer::callers_payment(const std::string& payment_id,
                                                                const Caller& caller) const {
    std::optional<ServerStore::Payment> payment = _store.PaymentById(payment_id);
    // Another player's payment reads as none: its existence is not the caller's business.
    if (payment && payment->player_id != caller.player_id) payment.reset();
    return payment;
}

// The first of three steps: the id made here is what the client must name to verify_payment, which
// ties a purchase to it, and then to fulfill_payment, which closes it.
GameServer::Answer GameServer::prepare_payment(const std::string& body, const Caller& caller) {
    CPreparePayment request;
    request.ParseFromString(body);
    if (request.product_id().empty() || request.product_id().size() > kMaxProductIdBytes)
        return Answer::Failed(PARAMETER_ERROR, "no product, or a product id too long");
    ServerStore::Payment payment;
    payment.payment_id = random_hex(16);
    if (payment.payment_id.empty()) return Answer::Failed(SERVER_INTERNAL_ERROR, "no randomness");
    payment.player_id = caller.player_id;  // the signed-in player's, whatever the body says
    payment.product_id = request.product_id();
    payment.platform = request.platform();
    payment.device_id = request.device_id();
    payment.created_at = Now();
    if (!_store.AddPayment(payment))
        return Answer::Failed(DATABASE_INTERNAL_ERROR, "cannot store the payment");
    SPreparePayment reply;
    fill_payment(payment, *reply.mutable_payment());
    return Answer::Of(reply);
}

GameServer::Answer GameServer::verify_payment(const std::string& body, const Caller& caller) {
    CVerifyPayment request;
    request.ParseFromString(body);
    const std::optional<ServerStore::Payment> payment = callers_payment(request.payment_id(), caller);
    if (!payment) return Answer::Failed(PAYMENT_NOT_EXISTS_ERROR, "no such payment");
    // The receipt is believed only once its signature checks out, and only for what it names.
    const std::optional<platform::PurchaseReceipt> receipt =
        platform::PurchaseReceipt::Read(request.receipt(), _settings.receipt_key);
    if (!receipt) return Answer::Failed(PAYMENT_VERIFY_ERROR, "the receipt does not check out");
    if (receipt->product_id != payment->product_id)
        return Answer::Failed(PAYMENT_VERIFY_ERROR, "the receipt is for another product");
    // The id sent beside the receipt must be the one inside it, because that is the id stored with
    // the payment and compared when a verification is repeated.
    if (request.transaction_id().empty() || receipt->transaction_id != request.transaction_id())
        return Answer::Failed(PAYMENT_VERIFY_ERROR, "the receipt is for another transaction");

    SVerifyPayment reply;
    // This also covers a payment fulfilled since. The receipt has passed the checks above by now,
    // so a repeat must still bring a valid one.
    if (payment->status != ServerStore::Payment::Status::Prepared) {
        // The same verification again (its answer was lost on the way) is told as it stands and marked
        // a duplicate; nothing changes. A payment verified with another purchase stays so.
        if (payment->transaction_id != request.transaction_id())
            return Answer::Failed(PAYMENT_VERIFY_ERROR, "the payment was verified with another purchase");
        fill_payment(*payment, *reply.mutable_payment());
        reply.mutable_payment()->set_is_duplicate(true);
        return Answer::Of(reply);
    }
    // The expiry is taken from the checked receipt, while the currency and price are only what the
    // client says.
    switch (_store.MarkVerified(payment->payment_id, request.transaction_id(), request.iso_currency_code(),
                                request.localized_price(), receipt->expiry_time_ms, Now())) {
        case ServerStore::VerifyResult::Verified:
            break;
        case ServerStore::VerifyResult::TransactionTaken:
            // A receipt sent again with another payment: verified once, never twice.
            return Answer::Failed(DATABASE_DUPLICATE_KEY_ERROR, "the purchase was verified before");
        case ServerStore::VerifyResult::NotPrepared:
            return Answer::Failed(PAYMENT_VERIFY_ERROR, "the payment is not prepared");
        case ServerStore::VerifyResult::Failed:
            return Answer::Failed(DATABASE_INTERNAL_ERROR, "cannot store the verification");
    }
    // Read again because payment is a copy from before MarkVerified and lacks the transaction,
    // currency and price just stored.
    const std::optional<ServerStore::Payment> verified = _store.PaymentById(payment->payment_id);
    if (!verified) return Answer::Failed(DATABASE_INTERNAL_ERROR, "the payment went away");
    fill_payment(*verified, *reply.mutable_payment());
    return Answer::Of(reply);
}

GameServer::Answer GameServer::fulfill_payment(const std::string& body, const Caller& caller) {
    CFulfillPayment request;
    request.ParseFromString(body);
    const std::optional<ServerStore::Payment> payment = callers_payment(request.payment_id(), caller);
    if (!payment) return Answer::Failed(PAYMENT_NOT_EXISTS_ERROR, "no such payment");
    // A code of its own lets a client that repeats a request with a lost answer see that the
    // payment is done, and not that it was never verified.
    if (payment->status == ServerStore::Payment::Status::Fulfilled)
        return Answer::Failed(PAYMENT_ALREADY_FULFILLED_ERROR, "the payment was fulfilled before");
    // MarkFulfilled is reached only for a verified payment; its own refusal gives the same answer
    // as a wrong status.
    if (payment->status != ServerStore::Payment::Status::Verified ||
        !_store.MarkFulfilled(payment->payment_id, Now()))
        return Answer::Failed(PAYMENT_VERIFY_ERROR, "the payment is not verified");
    ServerStore::Payment fulfilled = *payment;
    fulfilled.status = ServerStore::Payment::Status::Fulfilled;
    SFulfillPayment reply;
    fill_payment(fulfilled, *reply.mutable_payment());
    return Answer::Of(reply);
}

namespace {

constexpr std::uint64_t kDaySeconds = 86'400;
// The zones a clock can be in, in whole hours off UTC.
constexpr std::int64_t kEarliestZone = -12;
constexpr std::int64_t kLatestZone = 14;
// How far a request's time may lie from the server's: a claim asked again after its answer was lost
// names the moment it was first sent, up to two days back.
constexpr std::uint64_t kMembershipRequestWindowS = 2 * kDaySeconds;
// A new claim is for the day the server's clock is in, give or take this much of a client clock's drift.
constexpr std::uint64_t kClockDriftS = 600;

// The day of a UTC second in a zone, counted from 1970-01-01; none before that.
std::optional<std::uint64_t> local_day(std::uint64_t utc_s, std::int64_t timezone) {
    // Shifting before the division makes the day turn at local midnight: second 82,800 is day 0 in
    // zone 0 but day 1 in zone 2, where it becomes 90,000. The sum is signed because a western
    // zone can take it below 0, as second 3600 does in zone -2.
    const std::int64_t local = static_cast<std::int64_t>(utc_s) + timezone * 3600;
    if (local < 0) return std::nullopt;
    return static_cast<std::uint64_t>(local) / kDaySeconds;
}

// Takes the smaller from the larger, since an unsigned difference would otherwise wrap to a huge
// number.
std::uint64_t distance(std::uint64_t a, std::uint64_t b) { return a > b ? a - b : b - a; }

}  // namespace

// Worked out anew on each request from the latest expiry among the membership products, so there
// is no flag to reset. A membership ending at this very millisecond no longer counts.
bool GameServer::is_member(const Caller& caller) const {
    return _store.LatestExpiry(caller.player_id, _settings.membership_products) > Now();
}

// The checks that reading and claiming share. An answer returned means refused and leaves day
// untouched; nullopt means that day holds the request's local day. A player id of 0 or an empty
// app id counts as not named and passes.
std::optional<GameServer::Answer> GameServer::membership_day(std::uint64_t player_id,
                                                             const std::string& app_id,
                                                             std::uint64_t timestamp_s, std::int64_t timezone,
                                                             const Caller& caller, std::uint64_t& day) const {
    // The member is the signed-in player: a body naming anyone else is refused, never believed.
    if (player_id != 0 && player_id != caller.player_id)
        return Answer::Failed(PARAMETER_ERROR, "the request names another player");
    if (!app_id.empty() && app_id != _settings.app_id) return Answer::Failed(PARAMETER_ERROR, "another app");
    if (timezone < kEarliestZone || timezone > kLatestZone)
        return Answer::Failed(PARAMETER_ERROR, "no such time zone");
    // This also keeps the timestamp close to the server's own, so local_day can turn it into a
    // signed number without overflow.
    if (distance(timestamp_s, Now() / 1000) > kMembershipRequestWindowS)
        return Answer::Failed(PARAMETER_ERROR, "the request's time is too far from now");
    const std::optional<std::uint64_t> named = local_day(timestamp_s, timezone);
    if (!named) return Answer::Failed(PARAMETER_ERROR, "the request's time is too far from now");
    day = *named;
    return std::nullopt;
}

GameServer::Answer GameServer::read_membership(const std::string& body, const Caller& caller) {
    ReqQuerySubstitution request;
    request.ParseFromString(body);
    std::uint64_t day = 0;
    if (std::optional<Answer> refused = membership_day(request.player_id(), request.app_id(),
                                                       request.timestamp(), request.timezone(), caller, day))
        return std::move(*refused);
    if (!is_member(caller)) return Answer::Failed(PAYMENT_NOT_EXISTS_ERROR, "no membership in force");
    RespQuerySubstitution reply;
    reply.set_claimcount(_store.FindMembershipClaim(caller.player_id, day) ? 1 : 0);
    return Answer::Of(reply);
}

GameServer::Answer GameServer::claim_membership(const std::string& body, const Caller& caller) {
    ReqClaimSubstitution request;
    request.ParseFromString(body);
    std::uint64_t day = 0;
    if (std::optional<Answer> refused = membership_day(request.player_id(), request.app_id(),
                                                       request.timestamp(), request.timezone(), caller, day))
        return std::move(*refused);
    // Asked again (its answer was lost on the way): the day's claim is answered as it was, once granted.
    if (_store.FindMembershipClaim(caller.player_id, day)) return Answer::Of(RespClaimSubstitution());
    // A repeated claim has been answered above, so yesterday's claim can be asked for again even
    // when the membership has since run out. From here on the claim is a new one and must meet
    // both the day and the membership checks.
    const std::uint64_t now_s = Now() / 1000;
    const std::int64_t zone = request.timezone();
    // At 00:05 local time yesterday passes too, since ten minutes back is 23:55; at noon both
    // sides give the same day. std::min keeps the subtraction from wrapping below 0. Where
    // local_day gives none, it equals no day and so admits nothing.
    if (day != local_day(now_s - std::min(now_s, kClockDriftS), zone) &&
        day != local_day(now_s + kClockDriftS, zone))
        return Answer::Failed(PARAMETER_ERROR, "a day other than today was never claimed");
    if (!is_member(caller)) return Answer::Failed(PAYMENT_NOT_EXISTS_ERROR, "no membership in force");
    ServerStore::MembershipClaim claim;
    claim.player_id = caller.player_id;
    claim.day = day;
    claim.timezone = zone;
    claim.claimed_at = Now();
    claim.platform = request.platform();
    // The client chooses these texts, so they are cut to a fixed number of bytes before they are
    // stored; shorter ones stay whole.
    claim.country = request.country().substr(0, 8);
    claim.client_version = request.client_version().substr(0, 32);
    if (!_store.AddMembershipClaim(claim))
        return Answer::Failed(DATABASE_INTERNAL_ERROR, "cannot store the claim");
    return Answer::Of(RespClaimSubstitution());
}

GameServer::Answer GameServer::delete_membership_claims(const std::string& body, const Caller& caller) {
    ReqDeleteSubstitution request;
    request.ParseFromString(body);
    if (request.player_id() != 0 && request.player_id() != caller.player_id)
        return Answer::Failed(PARAMETER_ERROR, "the request names another player");
    // Today in every zone: the request names none.
    const std::uint64_t today = Now() / 1000 / kDaySeconds;
    // A zone's day is at most one off the UTC day: on UTC day 100, zone -12 is still in day 99 at
    // 06:00 and zone 14 is already in day 101 at 18:00. On day 0 the lower end stays 0, as
    // subtracting would wrap.
    if (!_store.DeleteMembershipClaims(caller.player_id, today == 0 ? 0 : today - 1, today + 1))
        return Answer::Failed(DATABASE_INTERNAL_ERROR, "cannot delete the claims");
    return Answer::Of(RespDeleteSubstitution());
}

}  // namespace tools

/*
 * Keeps the game server's state in one SQLite file: players, sessions, social accounts, profiles,
 * mails, tournaments, payments and membership claims. Open() must succeed before the other methods
 * are used, as it sets the shared connection and makes the tables. A method locks _mutex, binds
 * its values through a short-lived Statement, and turns rows into structs with the read_ helpers.
 * Rules that must hold under competing calls, such as one claim per mail, sit in the SQL
 * conditions and table keys. Failures come back as false, 0, an empty value or a result code, not
 * as exceptions of the store's own.
 */
#include "tools/gameserver/server_store.h"

#include <sqlite3.h>

#include <utility>

namespace tools {

namespace {

// These words are stored in the social tables, so changing one would cut existing rows off from
// their provider. A value other than Apple gives "facebook".
const char* provider_name(ServerStore::Provider provider) {
    return provider == ServerStore::Provider::Apple ? "apple" : "facebook";
}

// One prepared statement; the values bound and read in column order.
class Statement {
public:
    // A statement that fails to prepare stays null. Bind then does nothing and Row and Done return
    // false, so callers see one kind of failure and need no check of their own.
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &_stmt, nullptr) != SQLITE_OK) _stmt = nullptr;
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    // Finalizing null is a no-op. In the store's methods the lock is declared before the
    // statement, so the statement is destroyed while the lock is still held.
    ~Statement() { sqlite3_finalize(_stmt); }

    explicit operator bool() const { return _stmt != nullptr; }
    // SQLite numbers its parameters from 1, hence the increment before use: the first call fills
    // the first question mark. SQLITE_TRANSIENT makes SQLite copy the bytes, which lets callers
    // pass temporaries. Returning the statement allows the calls to be chained.
    Statement& Bind(const std::string& text) {
        if (_stmt)
            sqlite3_bind_text(_stmt, ++_bound, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // SQLite integers are signed 64-bit, so a value above the signed range is stored as a negative
    // number. Number() casts it back unchanged, but comparisons and sorting inside SQL see the
    // signed value.
    Statement& Bind(std::uint64_t value) {
        if (_stmt) sqlite3_bind_int64(_stmt, ++_bound, static_cast<sqlite3_int64>(value));
        return *this;
    }
    // True while a row is there to read.
    bool Row() {
        // A new row is read from its first column again.
        _read = 0;
        return _stmt && sqlite3_step(_stmt) == SQLITE_ROW;
    }
    // True when a statement without rows ran to its end.
    bool Done() { return _stmt && sqlite3_step(_stmt) == SQLITE_DONE; }
    // Reads the next column, so the order of calls must be the order of the SELECT list. The
    // length comes from SQLite rather than from a terminator, which keeps embedded zero bytes.
    // NULL becomes an empty string.
    std::string Text() {
        const int column = _read++;
        // The text is fetched before its length, since fetching may convert the value and the
        // length must be that of the converted form.
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(_stmt, column));
        return data ? std::string(data, static_cast<size_t>(sqlite3_column_bytes(_stmt, column)))
                    : std::string();
    }
    // Reads the next column and undoes the cast made in Bind, so a negative number cast to
    // unsigned on the way in can be cast back by the caller.
    std::uint64_t Number() { return static_cast<std::uint64_t>(sqlite3_column_int64(_stmt, _read++)); }
    // Bytes kept as they are (an encoded message).
    Statement& BindBlob(const std::string& bytes) {
        if (_stmt)
            sqlite3_bind_blob(_stmt, ++_bound, bytes.data(), static_cast<int>(bytes.size()),
                              SQLITE_TRANSIENT);
        return *this;
    }
    std::string Blob() {
        const int column = _read++;
        // SQLite returns a null pointer for an empty blob as well as for NULL; both become an
        // empty string.
        const auto* data = static_cast<const char*>(sqlite3_column_blob(_stmt, column));
        return data ? std::string(data, static_cast<size_t>(sqlite3_column_bytes(_stmt, column)))
                    : std::string();
    }

private:
    // Owned by this object; null when preparing failed.
    sqlite3_stmt* _stmt = nullptr;
    // How many parameters have been bound so far, shared by Bind and BindBlob.
    int _bound = 0;
    // The index of the next column to read, counted from 0.
    int _read = 0;
};

// Expects a row selected with kPersonaColumns. The reads are positional, so a column moved or
// added there must be moved or added here as well.
ServerStore::Persona read_persona(Statement& row) {
    ServerStore::Persona p;
    p.player_id = row.Number();
    p.name = row.Text();
    p.avatar_id = row.Text();
    p.avatar_frame_id = row.Text();
    p.country = row.Text();
    p.platform = static_cast<int>(row.Number());
    p.max_level = row.Number();
    p.star_count = row.Number();
    p.iap_count = row.Number();
    p.iap_total = row.Number();
    return p;
}

// Positional too: it follows kRankEntryColumns.
ServerStore::RankEntry read_rank_entry(Statement& row) {
    ServerStore::RankEntry e;
    e.tournament_id = row.Text();
    e.group_id = row.Text();
    e.player_id = row.Number();
    e.player_group_id = row.Text();
    e.name = row.Text();
    e.avatar_id = row.Text();
    e.avatar_frame_id = row.Text();
    e.score = row.Number();
    return e;
}

// Follows kPaymentColumns in the same way.
ServerStore::Payment read_payment(Statement& row) {
    ServerStore::Payment p;
    p.payment_id = row.Text();
    p.player_id = row.Number();
    p.product_id = row.Text();
    p.platform = static_cast<int>(row.Number());
    p.device_id = row.Text();
    // The status is stored as the enumerator's number, so renumbering the enumerators would change
    // the meaning of rows already written.
    p.status = static_cast<ServerStore::Payment::Status>(row.Number());
    p.transaction_id = row.Text();
    p.iso_currency_code = row.Text();
    p.localized_price = row.Text();
    p.expiry_time = row.Number();
    p.created_at = row.Number();
    p.verified_at = row.Number();
    p.fulfilled_at = row.Number();
    return p;
}

// Follows kSessionColumns.
ServerStore::Session read_session(Statement& row) {
    ServerStore::Session s;
    s.player_id = row.Number();
    s.token = row.Text();
    s.secret = row.Text();
    s.token_expire = row.Number();
    s.refresh_token = row.Text();
    s.refresh_expire = row.Number();
    return s;
}

// Run at each Open; IF NOT EXISTS leaves existing tables and their rows alone. For the same reason
// a column changed here does not reach a file made earlier. The keys carry rules the methods lean
// on: one player per device, one player per social account, one group per player and tournament,
// one payment per transaction and one membership claim per player and day.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS players(
  player_id INTEGER PRIMARY KEY AUTOINCREMENT,
  device_id TEXT NOT NULL UNIQUE,
  created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS sessions(
  token TEXT PRIMARY KEY,
  player_id INTEGER NOT NULL,
  secret TEXT NOT NULL,
  token_expire INTEGER NOT NULL,
  refresh_token TEXT NOT NULL UNIQUE,
  refresh_expire INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS social_tokens(
  provider TEXT NOT NULL,
  token TEXT NOT NULL,
  account_id TEXT NOT NULL,
  name TEXT NOT NULL,
  email TEXT NOT NULL,
  expired INTEGER NOT NULL,
  PRIMARY KEY(provider, token));
CREATE TABLE IF NOT EXISTS social_bindings(
  provider TEXT NOT NULL,
  account_id TEXT NOT NULL,
  player_id INTEGER NOT NULL,
  name TEXT NOT NULL,
  email TEXT NOT NULL,
  PRIMARY KEY(provider, account_id));
CREATE TABLE IF NOT EXISTS profiles(
  player_id INTEGER PRIMARY KEY,
  json TEXT NOT NULL,
  version INTEGER NOT NULL,
  force INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS personas(
  player_id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  avatar_id TEXT NOT NULL,
  avatar_frame_id TEXT NOT NULL,
  country TEXT NOT NULL,
  platform INTEGER NOT NULL,
  max_level INTEGER NOT NULL,
  star_count INTEGER NOT NULL,
  iap_count INTEGER NOT NULL,
  iap_total INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS complaints(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  player_id INTEGER NOT NULL,
  message TEXT NOT NULL,
  message_type INTEGER NOT NULL,
  created_at INTEGER NOT NULL,
  email TEXT NOT NULL,
  platform INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS complaints_of_player ON complaints(player_id, id);
CREATE TABLE IF NOT EXISTS mails(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  mail_id TEXT NOT NULL UNIQUE,
  player_id INTEGER NOT NULL,
  body BLOB NOT NULL,
  expire_time INTEGER NOT NULL,
  claimed INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS mails_of_player ON mails(player_id, id);
CREATE TABLE IF NOT EXISTS rank_members(
  tournament_id TEXT NOT NULL,
  player_id INTEGER NOT NULL,
  group_id TEXT NOT NULL,
  PRIMARY KEY(tournament_id, player_id));
CREATE TABLE IF NOT EXISTS rank_entries(
  tournament_id TEXT NOT NULL,
  group_id TEXT NOT NULL,
  player_id INTEGER NOT NULL,
  player_group_id TEXT NOT NULL,
  name TEXT NOT NULL,
  avatar_id TEXT NOT NULL,
  avatar_frame_id TEXT NOT NULL,
  score INTEGER NOT NULL,
  PRIMARY KEY(tournament_id, group_id, player_id, player_group_id));
CREATE TABLE IF NOT EXISTS payments(
  payment_id TEXT PRIMARY KEY,
  player_id INTEGER NOT NULL,
  product_id TEXT NOT NULL,
  platform INTEGER NOT NULL,
  device_id TEXT NOT NULL,
  status INTEGER NOT NULL,
  transaction_id TEXT UNIQUE,
  iso_currency_code TEXT NOT NULL,
  localized_price TEXT NOT NULL,
  expiry_time INTEGER NOT NULL,
  created_at INTEGER NOT NULL,
  verified_at INTEGER NOT NULL,
  fulfilled_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS membership_claims(
  player_id INTEGER NOT NULL,
  day INTEGER NOT NULL,
  timezone INTEGER NOT NULL,
  claimed_at INTEGER NOT NULL,
  platform INTEGER NOT NULL,
  country TEXT NOT NULL,
  client_version TEXT NOT NULL,
  PRIMARY KEY(player_id, day));
)sql";

// IFNULL covers payments that are not verified yet, whose transaction_id is NULL.
constexpr const char* kPaymentColumns =
    "payment_id, player_id, product_id, platform, device_id, status, IFNULL(transaction_id, ''), "
    "iso_currency_code, localized_price, expiry_time, created_at, verified_at, fulfilled_at";

// Used for both reading and inserting, so PutRankEntry's bindings must follow this order too.
constexpr const char* kRankEntryColumns =
    "tournament_id, group_id, player_id, player_group_id, name, avatar_id, avatar_frame_id, score";

// Shared by SELECT and INSERT as well; PutPersona binds ten values in this order.
constexpr const char* kPersonaColumns =
    "player_id, name, avatar_id, avatar_frame_id, country, platform, max_level, star_count, iap_count, "
    "iap_total";

// Used by both session lookups, so that one reader serves them.
constexpr const char* kSessionColumns =
    "player_id, token, secret, token_expire, refresh_token, refresh_expire";

}  // namespace

ServerStore::~ServerStore() {
    // sqlite3_close refuses while statements are open; here they are locals of the methods and are
    // gone by now.
    if (_db) sqlite3_close(_db);
}

bool ServerStore::Open(const std::string& path, std::string* error) {
    std::lock_guard lock(_mutex);
    // SQLite usually hands back a connection even when opening fails. The error text is read from
    // it, and it still has to be closed; it is null only when memory ran out.
    if (sqlite3_open(path.c_str(), &_db) != SQLITE_OK) {
        if (error) *error = "cannot open " + path + ": " + (_db ? sqlite3_errmsg(_db) : "out of memory");
        sqlite3_close(_db);
        _db = nullptr;
        return false;
    }
    // Several server processes never share a file; a short wait covers a test's leftover connection.
    sqlite3_busy_timeout(_db, 2000);
    // Write-ahead logging lets another connection read while one writes. The tables are made right
    // after, so a successful Open leaves the schema in place.
    if (!exec("PRAGMA journal_mode=WAL;") || !exec(kSchema)) {
        // The connection stays set on this path, and the destructor closes it.
        if (error) *error = "cannot make the tables in " + path + ": " + sqlite3_errmsg(_db);
        return false;
    }
    return true;
}

// Takes no lock: the caller must already hold _mutex. It serves SQL without parameters, such as
// the schema and the transaction commands, and drops SQLite's message, which stays readable
// through sqlite3_errmsg.
bool ServerStore::exec(const char* sql) const {
    return sqlite3_exec(_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Finds the player of a device or makes one. Ids start at 1, which leaves 0 free to mean failure.
// AUTOINCREMENT keeps the id of a deleted player from being given to a new one.
std::uint64_t ServerStore::PlayerOfDevice(const std::string& device_id, std::uint64_t now_ms) {
    std::lock_guard lock(_mutex);
    Statement insert(_db, "INSERT OR IGNORE INTO players(device_id, created_at) VALUES(?, ?)");
    // For a known device the insert is ignored, which still counts as done, and the first
    // created_at stays. The SELECT then finds the id in both cases.
    if (!insert.Bind(device_id).Bind(now_ms).Done()) return 0;
    Statement find(_db, "SELECT player_id FROM players WHERE device_id = ?");
    return find.Bind(device_id).Row() ? find.Number() : 0;
}

// False also when the token or the refresh token is already in use, as both are unique.
bool ServerStore::AddSession(const Session& s) {
    std::lock_guard lock(_mutex);
    Statement insert(
        _db,
        "INSERT INTO sessions(player_id, token, secret, token_expire, refresh_token, refresh_expire) "
        "VALUES(?, ?, ?, ?, ?, ?)");
    return insert.Bind(s.player_id)
        .Bind(s.token)
        .Bind(s.secret)
        .Bind(s.token_expire)
        .Bind(s.refresh_token)
        .Bind(s.refresh_expire)
        .Done();
}

// Looks up the token without regard to its age: an expired session is returned as well, and the
// caller has to compare token_expire.
std::optional<ServerStore::Session> ServerStore::SessionByToken(const std::string& token) const {
    std::lock_guard lock(_mutex);
    Statement find(_db,
                   (std::string("SELECT ") + kSessionColumns + " FROM sessions WHERE token = ?").c_str());
    if (!find.Bind(token).Row()) return std::nullopt;
    return read_session(find);
}

// Here too the expiry is left to the caller, in refresh_expire.
std::optional<ServerStore::Session> ServerStore::SessionByRefreshToken(
    const std::string& refresh_token) const {
    std::lock_guard lock(_mutex);
    Statement find(
        _db, (std::string("SELECT ") + kSessionColumns + " FROM sessions WHERE refresh_token = ?").c_str());
    if (!find.Bind(refresh_token).Row()) return std::nullopt;
    return read_session(find);
}

// Replaces both tokens and their expiries in the existing row. The player and the secret stay as
// they were; those fields of the renewed session are not read.
bool ServerStore::RenewSession(const std::string& refresh_token, const Session& renewed) {
    std::lock_guard lock(_mutex);
    Statement update(_db,
                     "UPDATE sessions SET token = ?, token_expire = ?, refresh_token = ?, refresh_expire = ? "
                     "WHERE refresh_token = ?");
    // The old refresh token is bound last because its question mark is in the WHERE clause.
    if (!update.Bind(renewed.token)
             .Bind(renewed.token_expire)
             .Bind(renewed.refresh_token)
             .Bind(renewed.refresh_expire)
             .Bind(refresh_token)
             .Done())
        return false;
    // An UPDATE that matches nothing still succeeds, so the changed row is counted. After a first
    // renewal the old refresh token is no longer in the table, and a second renewal with it
    // returns false.
    return sqlite3_changes(_db) == 1;
}

// Provider and token form the key, so putting the same pair again replaces the account, for
// example to mark the token expired.
void ServerStore::PutSocialToken(Provider provider, const std::string& token, const SocialAccount& account) {
    std::lock_guard lock(_mutex);
    Statement put(_db,
                  "INSERT OR REPLACE INTO social_tokens(provider, token, account_id, name, email, expired) "
                  "VALUES(?, ?, ?, ?, ?, ?)");
    put.Bind(std::string(provider_name(provider)))
        .Bind(token)
        .Bind(account.account_id)
        .Bind(account.name)
        .Bind(account.email)
        .Bind(static_cast<std::uint64_t>(account.expired))
        .Done();
}

// An expired token is returned with its flag set, which lets the caller tell it from an unknown
// one, for which there is no value.
std::optional<ServerStore::SocialAccount> ServerStore::FindSocialToken(Provider provider,
                                                                       const std::string& token) const {
    std::lock_guard lock(_mutex);
    Statement find(
        _db, "SELECT account_id, name, email, expired FROM social_tokens WHERE provider = ? AND token = ?");
    if (!find.Bind(std::string(provider_name(provider))).Bind(token).Row()) return std::nullopt;
    SocialAccount account;
    account.account_id = find.Text();
    account.name = find.Text();
    account.email = find.Text();
    account.expired = find.Number() != 0;
    return account;
}

// 0 means that no player is bound to the account, as no player has that id.
std::uint64_t ServerStore::BoundPlayer(Provider provider, const std::string& account_id) const {
    std::lock_guard lock(_mutex);
    Statement find(_db, "SELECT player_id FROM social_bindings WHERE provider = ? AND account_id = ?");
    return find.Bind(std::string(provider_name(provider))).Bind(account_id).Row() ? find.Number() : 0;
}

// Ties an account to a player and removes older ties on both sides. If player 7 has account A and
// binds B, the DELETE drops A; if B belonged to player 9, the REPLACE moves it to player 7,
// because provider and account are the key.
bool ServerStore::Bind(Provider provider, const SocialAccount& account, std::uint64_t player_id) {
    std::lock_guard lock(_mutex);
    // A player has at most one account of each network.
    Statement drop(_db, "DELETE FROM social_bindings WHERE provider = ? AND player_id = ?");
    if (!drop.Bind(std::string(provider_name(provider))).Bind(player_id).Done()) return false;
    Statement put(_db,
                  "INSERT OR REPLACE INTO social_bindings(provider, account_id, player_id, name, email) "
                  "VALUES(?, ?, ?, ?, ?)");
    return put.Bind(std::string(provider_name(provider)))
        .Bind(account.account_id)
        .Bind(player_id)
        .Bind(account.name)
        .Bind(account.email)
        .Done();
}

ServerStore::Bindings ServerStore::BindingsOf(std::uint64_t player_id) const {
    std::lock_guard lock(_mutex);
    Bindings bindings;
    Statement find(_db, "SELECT provider, account_id, name, email FROM social_bindings WHERE player_id = ?");
    find.Bind(player_id);
    // Bind leaves a player at most one row for each provider, so this loop sees no more than two
    // rows.
    while (find.Row()) {
        const std::string provider = find.Text();
        SocialAccount account;
        account.account_id = find.Text();
        account.name = find.Text();
        account.email = find.Text();
        // For Facebook the whole account is kept; for the other provider just the account's id is.
        if (provider == provider_name(Provider::Facebook))
            bindings.facebook = std::move(account);
        else
            bindings.apple_account_id = std::move(account.account_id);
    }
    return bindings;
}

// A player without a saved profile gets a default-constructed one rather than an error.
ServerStore::Profile ServerStore::ProfileOf(std::uint64_t player_id) const {
    std::lock_guard lock(_mutex);
    Statement find(_db, "SELECT json, version, force FROM profiles WHERE player_id = ?");
    Profile profile;
    if (find.Bind(player_id).Row()) {
        profile.json = find.Text();
        profile.version = find.Number();
        profile.force = find.Number() != 0;
    }
    return profile;
}

// Replaces the whole row. Versions are not compared here, so the profile passed in wins whatever
// version is stored.
bool ServerStore::PutProfile(std::uint64_t player_id, const Profile& profile) {
    std::lock_guard lock(_mutex);
    Statement put(_db, "INSERT OR REPLACE INTO profiles(player_id, json, version, force) VALUES(?, ?, ?, ?)");
    return put.Bind(player_id)
        .Bind(profile.json)
        .Bind(profile.version)
        .Bind(static_cast<std::uint64_t>(profile.force))
        .Done();
}

bool ServerStore::AddComplaint(const Complaint& c) {
    std::lock_guard lock(_mutex);
    Statement insert(_db,
                     "INSERT INTO complaints(player_id, message, message_type, created_at, email, platform) "
                     "VALUES(?, ?, ?, ?, ?, ?)");
    return insert.Bind(c.player_id)
        .Bind(c.message)
        .Bind(static_cast<std::uint64_t>(c.message_type))
        .Bind(c.created_at)
        .Bind(c.email)
        .Bind(static_cast<std::uint64_t>(c.platform))
        .Done();
}

// Ids grow with each insert, so the thread comes back in the order it was written, even when two
// messages share a created_at.
std::vector<ServerStore::Complaint> ServerStore::ComplaintsOf(std::uint64_t player_id) const {
    std::lock_guard lock(_mutex);
    Statement find(_db,
                   "SELECT player_id, message, message_type, created_at, email, platform FROM complaints "
                   "WHERE player_id = ? ORDER BY id");
    find.Bind(player_id);
    std::vector<Complaint> thread;
    while (find.Row()) {
        Complaint c;
        c.player_id = find.Number();
        c.message = find.Text();
        c.message_type = static_cast<int>(find.Number());
        c.created_at = find.Number();
        c.email = find.Text();
        c.platform = static_cast<int>(find.Number());
        thread.push_back(std::move(c));
    }
    return thread;
}

// A mail_id is unique across players, not just within one mailbox; a repeated one returns false
// and leaves the first mail as it was.
bool ServerStore::AddMail(const StoredMail& mail) {
    std::lock_guard lock(_mutex);
    Statement insert(
        _db, "INSERT INTO mails(mail_id, player_id, body, expire_time, claimed) VALUES(?, ?, ?, ?, ?)");
    // The body is bound as a blob because it is an encoded message and need not be valid text.
    return insert.Bind(mail.mail_id)
        .Bind(mail.player_id)
        .BindBlob(mail.body)
        .Bind(mail.expire_time)
        .Bind(static_cast<std::uint64_t>(mail.claimed ? 1 : 0))
        .Done();
}

// Returns the mails that can still be claimed, oldest first. Times are in seconds and an
// expire_time of 0 means no expiry. A mail that expires at 1000 is listed when now_s is 999 and
// left out at 1000, the same limit as in ClaimMail.
std::vector<ServerStore::StoredMail> ServerStore::MailsOf(std::uint64_t player_id,
                                                          std::uint64_t now_s) const {
    std::lock_guard lock(_mutex);
    Statement find(_db,
                   "SELECT mail_id, player_id, body, expire_time, claimed FROM mails WHERE player_id = ? AND "
                   "claimed = 0 AND (expire_time = 0 OR expire_time > ?) ORDER BY id");
    find.Bind(player_id).Bind(now_s);
    std::vector<StoredMail> mails;
    while (find.Row()) {
        StoredMail m;
        m.mail_id = find.Text();
        m.player_id = find.Number();
        m.body = find.Blob();
        m.expire_time = find.Number();
        m.claimed = find.Number() != 0;
        mails.push_back(std::move(m));
    }
    return mails;
}

// Tries the claim first and looks for a reason only when no row changed. The caller should hand
// out the mail's contents on Claimed alone.
ServerStore::ClaimMailResult ServerStore::ClaimMail(std::uint64_t player_id, const std::string& mail_id,
                                                    std::uint64_t now_s) {
    std::lock_guard lock(_mutex);
    // One statement takes the claim, so two claims at once pay one.
    Statement claim(_db,
                    "UPDATE mails SET claimed = 1 WHERE player_id = ? AND mail_id = ? AND claimed = 0 AND "
                    "(expire_time = 0 OR expire_time > ?)");
    if (!claim.Bind(player_id).Bind(mail_id).Bind(now_s).Done()) return ClaimMailResult::Failed;
    if (sqlite3_changes(_db) == 1) return ClaimMailResult::Claimed;
    // Reached when the update matched nothing. The player is part of the search, so another
    // player's mail is NotFound.
    Statement find(_db, "SELECT claimed FROM mails WHERE player_id = ? AND mail_id = ?");
    if (!find.Bind(player_id).Bind(mail_id).Row()) return ClaimMailResult::NotFound;
    // The mail exists for this player; if it is not claimed, the one condition that can have
    // failed is the expiry.
    return find.Number() != 0 ? ClaimMailResult::AlreadyClaimed : ClaimMailResult::Expired;
}

// Removes a player's rows from ten tables in one transaction, so a failure leaves the player
// whole. An unknown id deletes nothing and still returns true. Payments are not in the list, so
// their transaction ids stay taken.
bool ServerStore::DeletePlayer(std::uint64_t player_id) {
    std::lock_guard lock(_mutex);
    // IMMEDIATE takes the write lock at the start, so a competing writer is met here and not
    // halfway through the deletes.
    if (!exec("BEGIN IMMEDIATE;")) return false;
    bool ok = true;
    for (const char* sql :
         {"DELETE FROM sessions WHERE player_id = ?", "DELETE FROM social_bindings WHERE player_id = ?",
          "DELETE FROM mails WHERE player_id = ?", "DELETE FROM profiles WHERE player_id = ?",
          "DELETE FROM personas WHERE player_id = ?", "DELETE FROM complaints WHERE player_id = ?",
          "DELETE FROM rank_members WHERE player_id = ?", "DELETE FROM rank_entries WHERE player_id = ?",
          "DELETE FROM membership_claims WHERE player_id = ?", "DELETE FROM players WHERE player_id = ?"}) {
        // A new statement for each table, finalized at the end of the pass and so before the
        // commit.
        Statement remove(_db, sql);
        // After the first failure the remaining deletes are skipped, and the rollback below undoes
        // the earlier ones.
        ok = ok && remove.Bind(player_id).Done();
    }
    if (!ok) {
        exec("ROLLBACK;");
        return false;
    }
    return exec("COMMIT;");
}

// A failed query also gives false, so false does not prove that the player is absent.
bool ServerStore::HasPlayer(std::uint64_t player_id) const {
    std::lock_guard lock(_mutex);
    Statement find(_db, "SELECT 1 FROM players WHERE player_id = ?");
    return find.Bind(player_id).Row();
}

// One row per player: a second call replaces the whole persona, and fields the caller leaves at
// their defaults overwrite the stored ones.
bool ServerStore::PutPersona(const Persona& p) {
    std::lock_guard lock(_mutex);
    Statement put(_db, (std::string("INSERT OR REPLACE INTO personas(") + kPersonaColumns +
                        ") VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                           .c_str());
    return put.Bind(p.player_id)
        .Bind(p.name)
        .Bind(p.avatar_id)
        .Bind(p.avatar_frame_id)
        .Bind(p.country)
        .Bind(static_cast<std::uint64_t>(p.platform))
        .Bind(p.max_level)
        .Bind(p.star_count)
        .Bind(p.iap_count)
        .Bind(p.iap_total)
        .Done();
}

// No value means that the player has never stored a persona, or that the query failed.
std::optional<ServerStore::Persona> ServerStore::PersonaOf(std::uint64_t player_id) const {
    std::lock_guard lock(_mutex);
    Statement find(_db,
                   (std::string("SELECT ") + kPersonaColumns + " FROM personas WHERE player_id = ?").c_str());
    if (!find.Bind(player_id).Row()) return std::nullopt;
    return read_persona(find);
}

// Equal star counts are ordered by the lower player id, which keeps the ranking the same from one
// call to the next. Players without a persona do not appear.
std::vector<ServerStore::Persona> ServerStore::StarRank(int limit) const {
    std::lock_guard lock(_mutex);
    Statement find(_db, (std::string("SELECT ") + kPersonaColumns +
                         " FROM personas ORDER BY star_count DESC, player_id ASC LIMIT ?")
                            .c_str());
    // SQLite reads a negative LIMIT as no limit at all, so anything below 1 becomes 0 and gives an
    // empty list.
    find.Bind(static_cast<std::uint64_t>(limit > 0 ? limit : 0));
    std::vector<Persona> rank;
    while (find.Row()) rank.push_back(read_persona(find));
    return rank;
}

// Returns the player's group in a tournament and joins one first if needed. Groups fill in order
// of arrival: with a group_size of 3, members 0, 1 and 2 already present lead to "-g1" for the
// first three players, and the fourth, who finds 3 members, gets 3 / 3 + 1, "-g2". An empty string
// means failure.
std::string ServerStore::RankGroupOf(const std::string& tournament_id, std::uint64_t player_id,
                                     int group_size, bool* created) {
    // Set before anything can fail, so the caller's flag is defined on each path.
    if (created) *created = false;
    std::lock_guard lock(_mutex);
    // The lookup, the count and the insert belong to one transaction, so another connection cannot
    // add a member between the count and the insert.
    if (!exec("BEGIN IMMEDIATE;")) return {};
    Statement find(_db, "SELECT group_id FROM rank_members WHERE tournament_id = ? AND player_id = ?");
    // A player who has joined keeps the group, whatever group_size is passed now.
    if (find.Bind(tournament_id).Bind(player_id).Row()) {
        std::string group = find.Text();
        // Nothing was written; this just ends the transaction so that the next BEGIN can succeed.
        exec("COMMIT;");
        return group;
    }
    Statement count(_db, "SELECT COUNT(*) FROM rank_members WHERE tournament_id = ?");
    const std::uint64_t members = count.Bind(tournament_id).Row() ? count.Number() : 0;
    // At least 1, as it is a divisor below.
    const std::uint64_t size = group_size > 0 ? static_cast<std::uint64_t>(group_size) : 1;
    const std::string group = tournament_id + "-g" + std::to_string(members / size + 1);
    Statement add(_db, "INSERT INTO rank_members(tournament_id, player_id, group_id) VALUES(?, ?, ?)");
    if (!add.Bind(tournament_id).Bind(player_id).Bind(group).Done()) {
        // Without this the connection would stay inside the transaction and later BEGINs would
        // fail.
        exec("ROLLBACK;");
        return {};
    }
    if (!exec("COMMIT;")) return {};
    // Set after the commit, and true for the player who opens a group: with a size of 3, for those
    // who found 0 or 3 members, but not for those who found 1 or 2.
    if (created) *created = members % size == 0;
    return group;
}

// Looks only and does not join the player to a group, unlike RankGroupOf. An empty string means
// there is no membership.
std::string ServerStore::FindRankGroup(const std::string& tournament_id, std::uint64_t player_id) const {
    std::lock_guard lock(_mutex);
    Statement find(_db, "SELECT group_id FROM rank_members WHERE tournament_id = ? AND player_id = ?");
    return find.Bind(tournament_id).Bind(player_id).Row() ? find.Text() : std::string();
}

// The key is tournament, group, player and player_group_id together. The same four replace the old
// entry, even when the new score is lower; a different player_group_id adds a second entry for the
// same player.
bool ServerStore::PutRankEntry(const RankEntry& e) {
    std::lock_guard lock(_mutex);
    Statement put(_db, (std::string("INSERT OR REPLACE INTO rank_entries(") + kRankEntryColumns +
                        ") VALUES(?, ?, ?, ?, ?, ?, ?, ?)")
                           .c_str());
    return put.Bind(e.tournament_id)
        .Bind(e.group_id)
        .Bind(e.player_id)
        .Bind(e.player_group_id)
        .Bind(e.name)
        .Bind(e.avatar_id)
        .Bind(e.avatar_frame_id)
        .Bind(e.score)
        .Done();
}

// Takes the full key, so there is at most one match.
std::optional<ServerStore::RankEntry> ServerStore::FindRankEntry(const std::string& tournament_id,
                                                                 const std::string& group_id,
                                                                 std::uint64_t player_id,
                                                                 const std::string& player_group_id) const {
    std::lock_guard lock(_mutex);
    Statement find(_db, (std::string("SELECT ") + kRankEntryColumns +
                         " FROM rank_entries WHERE tournament_id = ? AND group_id = ? AND player_id = ? AND "
                         "player_group_id = ?")
                            .c_str());
    if (!find.Bind(tournament_id).Bind(group_id).Bind(player_id).Bind(player_group_id).Row())
        return std::nullopt;
    return read_rank_entry(find);
}

// Highest score first. The two further sort columns settle ties, and since tournament and group
// are fixed by the WHERE clause, they make the order complete.
std::vector<ServerStore::RankEntry> ServerStore::RankEntriesOf(const std::string& tournament_id,
                                                               const std::string& group_id) const {
    std::lock_guard lock(_mutex);
    Statement find(_db, (std::string("SELECT ") + kRankEntryColumns +
                         " FROM rank_entries WHERE tournament_id = ? AND group_id = ? ORDER BY score DESC, "
                         "player_id ASC, player_group_id ASC")
                            .c_str());
    find.Bind(tournament_id).Bind(group_id);
    std::vector<RankEntry> entries;
    while (find.Row()) entries.push_back(read_rank_entry(find));
    return entries;
}

// Stores a payment in its first state. The status and the verification fields of the argument are
// not read: the row starts as Prepared with zero times for expiry, verification and fulfilment. A
// payment_id already in use returns false.
bool ServerStore::AddPayment(const Payment& p) {
    std::lock_guard lock(_mutex);
    // A payment is verified with its transaction later: until then the column is empty (NULL, which
    // the uniqueness of transactions leaves out).
    Statement insert(
        _db,
        "INSERT INTO payments(payment_id, player_id, product_id, platform, device_id, status, "
        "transaction_id, iso_currency_code, localized_price, expiry_time, created_at, verified_at, "
        "fulfilled_at) VALUES(?, ?, ?, ?, ?, ?, NULL, '', '', 0, ?, 0, 0)");
    return insert.Bind(p.payment_id)
        .Bind(p.player_id)
        .Bind(p.product_id)
        .Bind(static_cast<std::uint64_t>(p.platform))
        .Bind(p.device_id)
        .Bind(static_cast<std::uint64_t>(Payment::Status::Prepared))
        .Bind(p.created_at)
        .Done();
}

// Returns the payment in whatever state it is; the caller checks the status.
std::optional<ServerStore::Payment> ServerStore::PaymentById(const std::string& payment_id) const {
    std::lock_guard lock(_mutex);
    Statement find(
        _db, (std::string("SELECT ") + kPaymentColumns + " FROM payments WHERE payment_id = ?").c_str());
    if (!find.Bind(payment_id).Row()) return std::nullopt;
    return read_payment(find);
}

// Finds the payment that has used a transaction. Prepared payments are not matched, because NULL
// is not equal to any value in SQL.
std::optional<ServerStore::Payment> ServerStore::PaymentByTransaction(
    const std::string& transaction_id) const {
    std::lock_guard lock(_mutex);
    Statement find(
        _db, (std::string("SELECT ") + kPaymentColumns + " FROM payments WHERE transaction_id = ?").c_str());
    if (!find.Bind(transaction_id).Row()) return std::nullopt;
    return read_payment(find);
}

// Moves a payment from Prepared to Verified and records its transaction. The result tells a
// transaction held by another payment from a payment that was not in the Prepared state.
ServerStore::VerifyResult ServerStore::MarkVerified(const std::string& payment_id,
                                                    const std::string& transaction_id,
                                                    const std::string& iso_currency_code,
                                                    const std::string& localized_price,
                                                    std::uint64_t expiry_time, std::uint64_t now_ms) {
    std::lock_guard lock(_mutex);
    // One statement: the payment's state and the transaction's uniqueness are checked where the row
    // changes, so two verifications at once cannot both pass.
    Statement update(
        _db,
        "UPDATE payments SET status = ?, transaction_id = ?, iso_currency_code = ?, "
        "localized_price = ?, expiry_time = ?, verified_at = ? WHERE payment_id = ? AND status = ?");
    // Eight values in the order of the question marks: six for SET, then the id and the state the
    // payment must still be in.
    update.Bind(static_cast<std::uint64_t>(Payment::Status::Verified))
        .Bind(transaction_id)
        .Bind(iso_currency_code)
        .Bind(localized_price)
        .Bind(expiry_time)
        .Bind(now_ms)
        .Bind(payment_id)
        .Bind(static_cast<std::uint64_t>(Payment::Status::Prepared));
    // The error code belongs to the latest call on the connection, so it is read before anything
    // else runs. The transaction_id column is the one this update can make collide.
    if (!update.Done())
        return sqlite3_extended_errcode(_db) == SQLITE_CONSTRAINT_UNIQUE ? VerifyResult::TransactionTaken
                                                                         : VerifyResult::Failed;
    // No changed row means an unknown payment or one past Prepared. Verifying a payment twice with
    // the same transaction therefore gives NotPrepared, since the row is not touched and no
    // uniqueness check runs.
    return sqlite3_changes(_db) == 1 ? VerifyResult::Verified : VerifyResult::NotPrepared;
}

// The second step of a payment, allowed only from Verified. Of two calls for one payment the first
// returns true and the second false, so the result can decide who grants the purchase.
bool ServerStore::MarkFulfilled(const std::string& payment_id, std::uint64_t now_ms) {
    std::lock_guard lock(_mutex);
    Statement update(_db,
                     "UPDATE payments SET status = ?, fulfilled_at = ? WHERE payment_id = ? AND status = ?");
    if (!update.Bind(static_cast<std::uint64_t>(Payment::Status::Fulfilled))
             .Bind(now_ms)
             .Bind(payment_id)
             .Bind(static_cast<std::uint64_t>(Payment::Status::Verified))
             .Done())
        return false;
    // Zero rows here means that the payment is unknown, not yet verified or already fulfilled.
    return sqlite3_changes(_db) == 1;
}

// The latest expiry among a player's verified payments for the given products, or 0 when there is
// none. It does not compare with the present time; the caller does.
std::uint64_t ServerStore::LatestExpiry(std::uint64_t player_id,
                                        const std::vector<std::string>& product_ids) const {
    // The query below starts with one question mark, so it needs at least one product.
    if (product_ids.empty()) return 0;
    // MAX over no rows is NULL, which IFNULL turns into 0. The status test takes Verified and
    // whatever has a higher number, so the numeric order of the statuses matters here.
    std::string sql =
        "SELECT IFNULL(MAX(expiry_time), 0) FROM payments WHERE player_id = ? AND status >= ? AND "
        "product_id IN (?";
    // Adds one question mark for each further product: three ids give "IN (?, ?, ?)". The ids
    // themselves are bound and do not become part of the SQL.
    for (size_t i = 1; i < product_ids.size(); ++i) sql += ", ?";
    sql += ")";
    std::lock_guard lock(_mutex);
    Statement find(_db, sql.c_str());
    find.Bind(player_id).Bind(static_cast<std::uint64_t>(Payment::Status::Verified));
    // Bound after the player and the status, as the list comes last in the SQL.
    for (const std::string& id : product_ids) find.Bind(id);
    return find.Row() ? find.Number() : 0;
}

// Player and day are the table's key, so there is one claim or none.
std::optional<ServerStore::MembershipClaim> ServerStore::FindMembershipClaim(std::uint64_t player_id,
                                                                             std::uint64_t day) const {
    std::lock_guard lock(_mutex);
    Statement find(_db,
                   "SELECT player_id, day, timezone, claimed_at, platform, country, client_version "
                   "FROM membership_claims WHERE player_id = ? AND day = ?");
    if (!find.Bind(player_id).Bind(day).Row()) return std::nullopt;
    MembershipClaim claim;
    claim.player_id = find.Number();
    claim.day = find.Number();
    // Stored through an unsigned cast; the cast back restores a negative value, so -5 is read as
    // -5.
    claim.timezone = static_cast<std::int64_t>(find.Number());
    claim.claimed_at = find.Number();
    claim.platform = static_cast<int>(find.Number());
    claim.country = find.Text();
    claim.client_version = find.Text();
    return claim;
}

// An ignored second claim also returns true, because the statement ran to its end. A true result
// therefore does not say that this call made the row.
bool ServerStore::AddMembershipClaim(const MembershipClaim& claim) {
    std::lock_guard lock(_mutex);
    // One statement: of two claims of one day at once, the table keeps the first.
    Statement insert(
        _db,
        "INSERT OR IGNORE INTO membership_claims(player_id, day, timezone, claimed_at, platform, "
        "country, client_version) VALUES(?, ?, ?, ?, ?, ?, ?)");
    return insert.Bind(claim.player_id)
        .Bind(claim.day)
        .Bind(static_cast<std::uint64_t>(claim.timezone))
        .Bind(claim.claimed_at)
        .Bind(static_cast<std::uint64_t>(claim.platform))
        .Bind(claim.country)
        .Bind(claim.client_version)
        .Done();
}

// Both ends are included: 10 to 12 removes the claims of three days. A range without claims, or
// one whose first day is after its last, removes nothing and still returns true.
bool ServerStore::DeleteMembershipClaims(std::uint64_t player_id, std::uint64_t first_day,
                                         std::uint64_t last_day) {
    std::lock_guard lock(_mutex);
    Statement remove(_db, "DELETE FROM membership_claims WHERE player_id = ? AND day >= ? AND day <= ?");
    return remove.Bind(player_id).Bind(first_day).Bind(last_day).Done();
}

}  // namespace tools

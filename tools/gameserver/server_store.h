#pragma once
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace tools {

// The local game server's state in one SQLite file: players by device, sign-in sessions, the test
// table of social-network tokens, social bindings and profiles. Every call is one transaction and may
// come from any of the server's threads.
class ServerStore {
public:
    enum class Provider { Facebook, Apple };

    struct Session {
        std::uint64_t player_id = 0;
        std::string token;
        std::string secret;
        std::uint64_t token_expire = 0;  // UTC ms; the token is refused from then on
        std::string refresh_token;
        std::uint64_t refresh_expire = 0;
    };
    // What a social network would tell about one of its tokens.
    struct SocialAccount {
        std::string account_id;
        std::string name;
        std::string email;
        bool expired = false;
    };
    struct Profile {
        std::string json;
        std::uint64_t version = 0;  // 0: none stored
        bool force = false;
    };
    // A player's public profile, as the persona upload last sent it.
    struct Persona {
        std::uint64_t player_id = 0;
        std::string name;
        std::string avatar_id;
        std::string avatar_frame_id;
        std::string country;
        int platform = 0;
        std::uint64_t max_level = 0;
        std::uint64_t star_count = 0;
        std::uint64_t iap_count = 0;
        std::uint64_t iap_total = 0;
    };
    // One message of a player's support thread.
    struct Complaint {
        std::uint64_t player_id = 0;
        std::string message;
        int message_type = 0;  // 0 written by the player, 1 by the support team
        std::uint64_t created_at = 0;
        std::string email;
        int platform = 0;
    };
    // One mail of a player's mailbox: the message as it is sent (its encoding), when it expires and
    // whether it was claimed.
    struct StoredMail {
        std::string mail_id;
        std::uint64_t player_id = 0;
        std::string body;               // the Mail message's encoding
        std::uint64_t expire_time = 0;  // UTC s; 0: it never expires
        bool claimed = false;
    };
    enum class ClaimMailResult { Claimed, NotFound, AlreadyClaimed, Expired, Failed };
    // One leaderboard entry of a tournament group: a real player, a seeded rival or one of a player's
    // two bots (its player id with the group id and "_A" or "_B" as its player group id).
    struct RankEntry {
        std::string tournament_id;
        std::string group_id;
        std::uint64_t player_id = 0;
        std::string player_group_id;
        std::string name;
        std::string avatar_id;
        std::string avatar_frame_id;
        std::uint64_t score = 0;
    };
    // One purchase as the payment routes keep it: prepared for a player and a product, verified with
    // the store's transaction, fulfilled once the client has granted it.
    struct Payment {
        enum class Status { Prepared = 0, Verified = 1, Fulfilled = 2 };
        std::string payment_id;
        std::uint64_t player_id = 0;
        std::string product_id;
        int platform = 0;
        std::string device_id;
        Status status = Status::Prepared;
        std::string transaction_id;  // empty until verified
        std::string iso_currency_code;
        std::string localized_price;
        std::uint64_t expiry_time = 0;  // UTC ms: a subscription's end as its receipt says; 0 for others
        std::uint64_t created_at = 0;
        std::uint64_t verified_at = 0;
        std::uint64_t fulfilled_at = 0;
    };
    // What marking a payment verified came to.
    enum class VerifyResult { Verified, TransactionTaken, NotPrepared, Failed };
    // The member reward of one player's local day, claimed once; the day counts from 1970-01-01 in the
    // zone the claim named.
    struct MembershipClaim {
        std::uint64_t player_id = 0;
        std::uint64_t day = 0;
        std::int64_t timezone = 0;  // whole hours off UTC, as the client sent them
        std::uint64_t claimed_at = 0;
        int platform = 0;
        std::string country;
        std::string client_version;
    };

    // The social accounts bound to a player.
    struct Bindings {
        SocialAccount facebook;
        std::string apple_account_id;
    };

    ServerStore() = default;
    ServerStore(const ServerStore&) = delete;
    ServerStore& operator=(const ServerStore&) = delete;
    ~ServerStore();

    // Opens (or makes) the file and its tables; false with the reason when it cannot.
    bool Open(const std::string& path, std::string* error);

    // The player of a device, made on its first sign-in; 0 when the store failed.
    std::uint64_t PlayerOfDevice(const std::string& device_id, std::uint64_t now_ms);
    bool AddSession(const Session& session);
    std::optional<Session> SessionByToken(const std::string& token) const;
    std::optional<Session> SessionByRefreshToken(const std::string& refresh_token) const;
    // Gives the session found by its current refresh token the tokens and expiry times of `renewed`.
    bool RenewSession(const std::string& refresh_token, const Session& renewed);

    void PutSocialToken(Provider provider, const std::string& token, const SocialAccount& account);
    std::optional<SocialAccount> FindSocialToken(Provider provider, const std::string& token) const;
    // The player a social account is bound to; 0 when none.
    std::uint64_t BoundPlayer(Provider provider, const std::string& account_id) const;
    bool Bind(Provider provider, const SocialAccount& account, std::uint64_t player_id);
    Bindings BindingsOf(std::uint64_t player_id) const;

    Profile ProfileOf(std::uint64_t player_id) const;
    bool PutProfile(std::uint64_t player_id, const Profile& profile);

    // Appends to the player's support thread.
    bool AddComplaint(const Complaint& complaint);
    // The player's support thread, oldest first.
    std::vector<Complaint> ComplaintsOf(std::uint64_t player_id) const;

    bool AddMail(const StoredMail& mail);
    // The player's mails not claimed nor expired at `now_s` (UTC s), in the order they were added.
    std::vector<StoredMail> MailsOf(std::uint64_t player_id, std::uint64_t now_s) const;
    // Claims the player's own mail once, while it has not expired.
    ClaimMailResult ClaimMail(std::uint64_t player_id, const std::string& mail_id, std::uint64_t now_s);

    // Removes the player and everything kept of it (its device, sessions, bindings, profile, persona,
    // support thread, mails and member claims), in one transaction: a later sign-in of the same device
    // makes a new player.
    bool DeletePlayer(std::uint64_t player_id);
    // Whether the player still exists.
    bool HasPlayer(std::uint64_t player_id) const;

    bool PutPersona(const Persona& persona);
    std::optional<Persona> PersonaOf(std::uint64_t player_id) const;
    // The personas with the most stars first (ties by the earlier player), at most `limit`.
    std::vector<Persona> StarRank(int limit) const;

    // The player's group in a tournament, given on its first ask: groups fill up to `group_size`
    // players in the order they came. `created` tells whether this ask opened a new group.
    std::string RankGroupOf(const std::string& tournament_id, std::uint64_t player_id, int group_size,
                            bool* created);
    // The group the player was given, empty when none yet.
    std::string FindRankGroup(const std::string& tournament_id, std::uint64_t player_id) const;
    // Stores the entry, replacing the one of the same tournament, group, player and player group.
    bool PutRankEntry(const RankEntry& entry);
    std::optional<RankEntry> FindRankEntry(const std::string& tournament_id, const std::string& group_id,
                                           std::uint64_t player_id, const std::string& player_group_id) const;
    // Every entry of a group, highest score first (ties by the smaller player id, then the player
    // group id).
    std::vector<RankEntry> RankEntriesOf(const std::string& tournament_id, const std::string& group_id) const;

    // Payments outlive a deleted player: they are the record of money taken, and a transaction once
    // verified stays taken.
    bool AddPayment(const Payment& payment);
    std::optional<Payment> PaymentById(const std::string& payment_id) const;
    std::optional<Payment> PaymentByTransaction(const std::string& transaction_id) const;
    // Verifies a prepared payment with its transaction, in one transaction: refused when the payment is
    // not prepared any more or another payment holds the transaction already.
    VerifyResult MarkVerified(const std::string& payment_id, const std::string& transaction_id,
                              const std::string& iso_currency_code, const std::string& localized_price,
                              std::uint64_t expiry_time, std::uint64_t now_ms);
    // Fulfils a verified payment; false when it is not verified (or fulfilled already).
    bool MarkFulfilled(const std::string& payment_id, std::uint64_t now_ms);
    // The latest end (UTC ms) of the player's verified purchases of the products; 0 when none.
    std::uint64_t LatestExpiry(std::uint64_t player_id, const std::vector<std::string>& product_ids) const;

    // The claim of the player's day; none when it was not claimed.
    std::optional<MembershipClaim> FindMembershipClaim(std::uint64_t player_id, std::uint64_t day) const;
    // Records the claim unless the day holds one already; false only when the store failed. The claim
    // kept is the first, whichever asked first.
    bool AddMembershipClaim(const MembershipClaim& claim);
    // Forgets the player's claims of the days first_day to last_day; false when the store failed.
    bool DeleteMembershipClaims(std::uint64_t player_id, std::uint64_t first_day, std::uint64_t last_day);

private:
    bool exec(const char* sql) const;

    sqlite3* _db = nullptr;
    mutable std::mutex _mutex;
};

}  // namespace tools

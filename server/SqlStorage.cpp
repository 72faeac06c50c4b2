/*
 * Carries out the storage operations on accounts, sessions, entities and password resets as SQL
 * with bound values, leaving connection and transaction to the derived storage. An operation
 * passes a lambda to Run or RunEach, fills a local result inside it and returns that result once
 * the call is over. RunEach serves where the statements stand alone; Run serves where several must
 * take effect together. Races between servers are settled by the statements themselves, through
 * unique keys, conditions in WHERE and the rows that RETURNING gives back, rather than by looking
 * first and writing later.
 */
#include "server/SqlStorage.h"

#include <stdexcept>

namespace ashgrove_server {
namespace {

// Values are bound as text, so numbers pass through here on their way into a statement.
std::string Num(int64_t v) { return std::to_string(v); }

// None when no row came back or its first column is NULL; callers read that as "nothing matched"
// or "nothing was inserted".
std::optional<int64_t> FirstId(const std::vector<SqlStorage::Row>& rows) {
    if (rows.empty() || !rows[0][0]) return std::nullopt;
    return std::stoll(*rows[0][0]);
}

}  // namespace

// Only a newer schema is refused; an older one passes, so that the caller can upgrade it. With
// `known` 2, versions 0 to 2 pass and 3 throws.
void SqlStorage::CheckSchema(int at, int known) {
    if (at > known)
        throw std::runtime_error("the database has schema version " + Num(at) + ", newer than this server's " +
                                 Num(known));
}

// For a device already known, the result carries the stored hash and not the one passed in.
// Nothing is compared here, so a caller has to check the secret itself.
DeviceAccount SqlStorage::DeviceUser(const std::string& deviceId, const std::string& secretHash, int64_t now) {
    DeviceAccount out;
    RunEach([&](Statements& q) {
        // Two first sign-ins of one device at once: one inserts, the other finds its row.
        const auto made = q.Query(
            "INSERT INTO users (device_id, device_secret_hash, created) VALUES (?, ?, ?) "
            "ON CONFLICT (device_id) DO NOTHING RETURNING id",
            {deviceId, secretHash, Num(now)});
        if (!made.empty()) {
            // True marks an account made by this very call.
            out = {std::stoll(*made[0][0]), secretHash, true};
            return;
        }
        // DO NOTHING returns no row on a conflict, so the existing account has to be read
        // separately.
        const auto rows = q.Query("SELECT id, device_secret_hash FROM users WHERE device_id = ?", {deviceId});
        out = {std::stoll(*rows.at(0)[0]), rows[0][1].value_or(""), false};
    });
    return out;
}

std::optional<EmailAccount> SqlStorage::FindEmailUser(const std::string& email) {
    std::optional<EmailAccount> out;
    RunEach([&](Statements& q) {
        const auto rows = q.Query("SELECT id, password_hash, password_salt FROM users WHERE email = ?", {email});
        if (!rows.empty())
            out = EmailAccount{std::stoll(*rows[0][0]), rows[0][1].value_or(""), rows[0][2].value_or("")};
    });
    return out;
}

// None means that the address is taken. The unique key decides this within the insert, so two
// sign-ups with one address cannot both succeed.
std::optional<int64_t> SqlStorage::CreateEmailUser(const std::string& email, const std::string& passwordHash,
                                                   const std::string& passwordSalt, int64_t now) {
    std::optional<int64_t> out;
    RunEach([&](Statements& q) {
        out =
            FirstId(q.Query("INSERT INTO users (email, password_hash, password_salt, created) VALUES (?, ?, ?, ?) "
                            "ON CONFLICT (email) DO NOTHING RETURNING id",
                            {email, passwordHash, passwordSalt, Num(now)}));
    });
    return out;
}

std::optional<std::string> SqlStorage::UserEmail(int64_t userId) {
    std::optional<std::string> out;
    RunEach([&](Statements& q) {
        const auto rows = q.Query("SELECT email FROM users WHERE id = ?", {Num(userId)});
        // None covers both a missing account and one whose email is NULL, such as an account made
        // by DeviceUser.
        if (!rows.empty()) out = rows[0][0];
    });
    return out;
}

void SqlStorage::DeleteUser(int64_t userId) {
    // Sessions, entities and resets go with the account through their foreign keys; SQLite does
    // this only on a connection that has foreign_keys switched on. An unknown id deletes nothing.
    RunEach([&](Statements& q) { q.Query("DELETE FROM users WHERE id = ?", {Num(userId)}); });  // cascades
}

void SqlStorage::AddSession(const std::string& tokenHash, int64_t userId, int64_t expires) {
    RunEach([&](Statements& q) {
        q.Query("INSERT INTO sessions (token_hash, user_id, expires) VALUES (?, ?, ?)",
                {tokenHash, Num(userId), Num(expires)});
    });
}

// The expiry is exclusive: a session with expires 1000 is found at 999 and no longer at 1000. An
// expired row is ignored here, not removed.
std::optional<int64_t> SqlStorage::SessionUser(const std::string& tokenHash, int64_t now) {
    std::optional<int64_t> out;
    RunEach([&](Statements& q) {
        out = FirstId(
            q.Query("SELECT user_id FROM sessions WHERE token_hash = ? AND expires > ?", {tokenHash, Num(now)}));
    });
    return out;
}

// Looks up and removes the session in one statement, so of two calls with the same token only one
// gets the user. An expired session yields none and its row stays.
std::optional<int64_t> SqlStorage::TakeSession(const std::string& tokenHash, int64_t now) {
    std::optional<int64_t> out;
    RunEach([&](Statements& q) {
        out = FirstId(q.Query("DELETE FROM sessions WHERE token_hash = ? AND expires > ? RETURNING user_id",
                              {tokenHash, Num(now)}));
    });
    return out;
}

void SqlStorage::EndSession(const std::string& tokenHash) {
    // Needs no look at the expiry; a token that is not there is no error.
    RunEach([&](Statements& q) { q.Query("DELETE FROM sessions WHERE token_hash = ?", {tokenHash}); });
}

std::optional<StoredEntity> SqlStorage::ReadEntity(int64_t userId, const std::string& type) {
    std::optional<StoredEntity> out;
    RunEach([&](Statements& q) {
        const auto rows =
            q.Query("SELECT version, acl, body FROM entities WHERE user_id = ? AND type = ?", {Num(userId), type});
        if (!rows.empty())
            out = StoredEntity{std::stoll(rows[0][0].value_or("0")), rows[0][1].value_or("{}"),
                               rows[0][2].value_or("null")};
    });
    return out;
}

// `wantedVersion` picks the rule: -1 writes whatever is there, 0 only creates, and a positive
// number replaces exactly that version. With version 4 stored, -1 or 4 writes version 5, while 0
// or 3 is a mismatch.
EntityWrite SqlStorage::WriteEntity(const std::string& sessionHash, int64_t now, const std::string& type,
                                    int64_t wantedVersion, const std::string& acl, const std::string& body) {
    EntityWrite out;
    // Run and not RunEach, because the hold on the account must last from the session check to the
    // commit of the write.
    Run([&](Statements& q) {
        // The account row is held until the write commits: a deletion or a password reset
        // elsewhere waits, and once one has committed the session is gone and nothing is written.
        // Only the account row is held, and first, so a deletion (the account, then its sessions)
        // never waits in a circle with a write.
        const auto user = FirstId(q.Query(std::string("SELECT s.user_id FROM sessions s JOIN users u ON u.id = "
                                                      "s.user_id WHERE s.token_hash = ? AND s.expires > ?") +
                                              HoldAccount(),
                                          {sessionHash, Num(now)}));
        // Without a live session the result stays as default-constructed, and no entity is
        // touched.
        if (!user) return;
        std::vector<Row> rows;
        if (wantedVersion == -1)
            rows = q.Query(
                "INSERT INTO entities (user_id, type, version, acl, body) VALUES (?, ?, 1, ?, ?) "
                "ON CONFLICT (user_id, type) DO UPDATE SET version = entities.version + 1, acl = excluded.acl, "
                "body = excluded.body RETURNING version",
                {Num(*user), type, acl, body});
        else if (wantedVersion == 0)
            rows = q.Query(
                "INSERT INTO entities (user_id, type, version, acl, body) VALUES (?, ?, 1, ?, ?) "
                "ON CONFLICT (user_id, type) DO NOTHING RETURNING version",
                {Num(*user), type, acl, body});
        else if (wantedVersion > 0)
            // Two writers of one version: the second finds the version moved on (PostgreSQL
            // waits for the first's row and looks again), so exactly one of them writes.
            rows = q.Query(
                "UPDATE entities SET version = version + 1, acl = ?, body = ? "
                "WHERE user_id = ? AND type = ? AND version = ? RETURNING version",
                {acl, body, Num(*user), type, Num(wantedVersion)});
        // No row means that the condition of the chosen statement did not hold; a number below -1
        // runs no statement and ends here too. The 0 is a filler, not the stored version, which a
        // caller has to read for itself.
        out = rows.empty() ? EntityWrite{EntityWrite::VersionMismatch, 0}
                           : EntityWrite{EntityWrite::Written, std::stoll(*rows[0][0])};
    });
    return out;
}

void SqlStorage::AddReset(const std::string& tokenHash, int64_t userId, int64_t expires) {
    RunEach([&](Statements& q) {
        q.Query("INSERT INTO resets (token_hash, user_id, expires) VALUES (?, ?, ?)",
                {tokenHash, Num(userId), Num(expires)});
    });
}

bool SqlStorage::ConfirmReset(const std::string& tokenHash, int64_t now, const std::string& passwordHash,
                              const std::string& passwordSalt) {
    bool out = false;
    // Using up the token, changing the password and ending the sessions form one transaction: if a
    // later step throws, the token is unused again and the old password still holds. The update
    // below tests and sets `used` at once, so a token works for one confirmation only.
    Run([&](Statements& q) {
        // "1" and "0" read as true and false in either database.
        const auto user =
            FirstId(q.Query("UPDATE resets SET used = ? WHERE token_hash = ? AND used = ? AND expires > ? "
                            "RETURNING user_id",
                            {"1", tokenHash, "0", Num(now)}));
        // An unknown, expired or already used token ends here with false and nothing changed.
        if (!user) return;
        // The account row comes before the sessions, the same order as in WriteEntity, so a reset
        // waits for a write that holds the account instead of deadlocking with it.
        q.Query("UPDATE users SET password_hash = ?, password_salt = ? WHERE id = ?",
                {passwordHash, passwordSalt, Num(*user)});
        q.Query("DELETE FROM sessions WHERE user_id = ?", {Num(*user)});  // every device signs in again
        out = true;
    });
    return out;
}

}  // namespace ashgrove_server

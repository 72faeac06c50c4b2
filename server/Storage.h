#pragma once
// Where the cloud save service keeps its accounts, sessions, entities and reset tokens. Two kinds
// exist: an SQLite file (the default, for one server process) and a PostgreSQL database (shared by
// several server processes). One setting, the connection string, chooses:
//
//   ashgrove-cloud.db, sqlite:PATH         an SQLite file
//   postgresql://..., postgres://...       a PostgreSQL database (libpq's URI form)
//
// The rule every implementation keeps: each operation is decided inside the database, atomically
// (one transaction or one conditional statement), never from what one process remembers, so
// several processes on one database never both accept conflicting changes. Each storage keeps its
// schema in one place and creates or upgrades it at Open, recording its schema version.
//
// Operations throw StorageUnavailable when the database cannot be reached (the request answers an
// error and a later one tries again) and std::runtime_error for any other failure.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace ashgrove_server {

struct StorageUnavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct DeviceAccount {
    int64_t userId = 0;
    std::string secretHash;  // the hash stored for the device (the given one when just created)
    bool created = false;
};

struct EmailAccount {
    int64_t userId = 0;
    std::string passwordHash, passwordSalt;
};

struct StoredEntity {
    int64_t version = 0;
    std::string acl, body;  // JSON texts
};

struct EntityWrite {
    enum Outcome { Written, VersionMismatch, NoSession } outcome = NoSession;
    int64_t version = 0;  // the stored version after a write
};

class Storage {
public:
    virtual ~Storage() = default;

    // Creates or upgrades the schema; false with the reason when the database cannot be used.
    virtual bool Open(std::string* error) = 0;
    virtual int SchemaVersion() = 0;

    // The account of a device credential, made with `secretHash` when the device is new (one
    // account however many requests ask at once).
    virtual DeviceAccount DeviceUser(const std::string& deviceId, const std::string& secretHash, int64_t now) = 0;
    virtual std::optional<EmailAccount> FindEmailUser(const std::string& email) = 0;
    // None when the address is taken.
    virtual std::optional<int64_t> CreateEmailUser(const std::string& email, const std::string& passwordHash,
                                                   const std::string& passwordSalt, int64_t now) = 0;
    virtual std::optional<std::string> UserEmail(int64_t userId) = 0;
    // Removes the account with its sessions, entities and reset tokens.
    virtual void DeleteUser(int64_t userId) = 0;

    virtual void AddSession(const std::string& tokenHash, int64_t userId, int64_t expires) = 0;
    virtual std::optional<int64_t> SessionUser(const std::string& tokenHash, int64_t now) = 0;
    // Ends a live session and tells whose it was: a session reconnects once.
    virtual std::optional<int64_t> TakeSession(const std::string& tokenHash, int64_t now) = 0;
    virtual void EndSession(const std::string& tokenHash) = 0;

    virtual std::optional<StoredEntity> ReadEntity(int64_t userId, const std::string& type) = 0;
    // Writes the entity of the session's account: version -1 replaces whatever is stored, any
    // other must equal the stored version (0 when none is stored). The session is checked in the
    // same transaction as the write, so a session ended elsewhere writes nothing.
    virtual EntityWrite WriteEntity(const std::string& sessionHash, int64_t now, const std::string& type,
                                    int64_t wantedVersion, const std::string& acl, const std::string& body) = 0;

    virtual void AddReset(const std::string& tokenHash, int64_t userId, int64_t expires) = 0;
    // Uses a live reset token once: sets the password and ends every session of the account.
    virtual bool ConfirmReset(const std::string& tokenHash, int64_t now, const std::string& passwordHash,
                              const std::string& passwordSalt) = 0;
};

// The storage a connection string names (not opened yet); `connections` bounds the database
// connections a PostgreSQL storage keeps. None (with the reason) for a string it cannot read.
std::unique_ptr<Storage> MakeStorage(const std::string& connection, int connections, std::string* error);
// Whether the string names a PostgreSQL database.
bool IsPostgresConnection(const std::string& connection);
// The connection string with any password masked, for logs.
std::string RedactedConnection(const std::string& connection);

}  // namespace ashgrove_server

#pragma once
// What the two storages share: every operation, written once in the SQL that SQLite and
// PostgreSQL both speak ('?' marks a bound value). A storage brings its connection, its
// transaction and its schema; each operation is decided inside one such transaction.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "server/Storage.h"

namespace ashgrove_server {

class SqlStorage : public Storage {
public:
    using Value = std::optional<std::string>;  // none is NULL
    using Row = std::vector<Value>;

    // The statements of one transaction.
    class Statements {
    public:
        virtual ~Statements() = default;
        // Runs one statement with its values bound in order; the rows it returns (as text).
        virtual std::vector<Row> Query(const std::string& sql, const std::vector<Value>& values = {}) = 0;
    };

    DeviceAccount DeviceUser(const std::string& deviceId, const std::string& secretHash, int64_t now) override;
    std::optional<EmailAccount> FindEmailUser(const std::string& email) override;
    std::optional<int64_t> CreateEmailUser(const std::string& email, const std::string& passwordHash,
                                           const std::string& passwordSalt, int64_t now) override;
    std::optional<std::string> UserEmail(int64_t userId) override;
    void DeleteUser(int64_t userId) override;
    void AddSession(const std::string& tokenHash, int64_t userId, int64_t expires) override;
    std::optional<int64_t> SessionUser(const std::string& tokenHash, int64_t now) override;
    std::optional<int64_t> TakeSession(const std::string& tokenHash, int64_t now) override;
    void EndSession(const std::string& tokenHash) override;
    std::optional<StoredEntity> ReadEntity(int64_t userId, const std::string& type) override;
    EntityWrite WriteEntity(const std::string& sessionHash, int64_t now, const std::string& type, int64_t wantedVersion,
                            const std::string& acl, const std::string& body) override;
    void AddReset(const std::string& tokenHash, int64_t userId, int64_t expires) override;
    bool ConfirmReset(const std::string& tokenHash, int64_t now, const std::string& passwordHash,
                      const std::string& passwordSalt) override;

protected:
    // Runs `fn` as one transaction: committed before Run returns, rolled back when it throws.
    virtual void Run(const std::function<void(Statements&)>& fn) = 0;
    // Runs statements each of which stands alone (one statement is atomic by itself, and nothing
    // between them needs holding): a storage may spare them the transaction's round trips.
    virtual void RunEach(const std::function<void(Statements&)>& fn) { Run(fn); }
    // What a SELECT over the account row "u" ends with to hold that row until its transaction
    // ends; empty where a transaction holds the whole database already.
    virtual const char* HoldAccount() const = 0;
    // Throws unless `at`, the database's schema version, is one this server knows (`known`).
    static void CheckSchema(int at, int known);
};

}  // namespace ashgrove_server

#include "SharedSchema.h"

QStringList SharedSchema::statements() {
    return {
        QStringLiteral("CREATE TABLE IF NOT EXISTS jadual ("
                       "ID BIGSERIAL PRIMARY KEY, "
                       "TheDay VARCHAR(10) NOT NULL DEFAULT '', "
                       "SesStart TIME, "
                       "SesStop TIME, "
                       "Activity VARCHAR(255) NOT NULL DEFAULT '', "
                       "Tone1 VARCHAR(50) NOT NULL DEFAULT '', "
                       "Tone2 VARCHAR(50) NOT NULL DEFAULT '', "
                       "Media VARCHAR(1) NOT NULL DEFAULT '', "
                       "TXT VARCHAR(255) NOT NULL DEFAULT '', "
                       "WAV VARCHAR(255) NOT NULL DEFAULT '', "
                       "MP3 VARCHAR(255) NOT NULL DEFAULT '')"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS kalendar ("
                       "TheDate DATE PRIMARY KEY, "
                       "TheDay VARCHAR(10) NOT NULL, "
                       "Note VARCHAR(255) NOT NULL DEFAULT '')"),
        // Each station's records once: its own row id in its file is the key with its name.
        QStringLiteral("CREATE TABLE IF NOT EXISTS riwayat ("
                       "Station VARCHAR(255) NOT NULL, "
                       "LocalID BIGINT NOT NULL, "
                       "RangAt TIMESTAMP NOT NULL, "
                       "SesStart TIME, "
                       "TheDay VARCHAR(10) NOT NULL DEFAULT '', "
                       "Activity VARCHAR(255) NOT NULL DEFAULT '', "
                       "Outcome VARCHAR(20) NOT NULL, "
                       "LateMs INTEGER NOT NULL DEFAULT 0, "
                       "Detail VARCHAR(1000) NOT NULL DEFAULT '', "
                       "PRIMARY KEY (Station, LocalID))"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS iRiwayatRangAt ON riwayat (RangAt)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS versi (ID INTEGER PRIMARY KEY CHECK (ID = 1), "
                       "Versi BIGINT NOT NULL)"),
        // The transaction that last raised the counter.
        QStringLiteral("ALTER TABLE versi ADD COLUMN IF NOT EXISTS Txid BIGINT"),
        QStringLiteral("INSERT INTO versi (ID, Versi) VALUES (1, 0) ON CONFLICT (ID) DO NOTHING"),
        // Statement triggers: a row trigger would miss TRUNCATE and fire once per row. A change of several
        // statements (a replace, an upsert) raises the counter once, in its first.
        QStringLiteral("CREATE OR REPLACE FUNCTION vesmora_changed() RETURNS trigger LANGUAGE plpgsql AS $$ "
                       "DECLARE v BIGINT; "
                       "BEGIN "
                       "UPDATE versi SET Versi = Versi + 1, Txid = txid_current() "
                       "WHERE ID = 1 AND Txid IS DISTINCT FROM txid_current() RETURNING Versi INTO v; "
                       "IF FOUND THEN PERFORM pg_notify('%1', v::text); END IF; "
                       "RETURN NULL; "
                       "END $$")
            .arg(kChannel),
        QStringLiteral(
            "CREATE OR REPLACE TRIGGER jadual_changed AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE "
            "ON jadual FOR EACH STATEMENT EXECUTE FUNCTION vesmora_changed()"),
        QStringLiteral(
            "CREATE OR REPLACE TRIGGER kalendar_changed AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE "
            "ON kalendar FOR EACH STATEMENT EXECUTE FUNCTION vesmora_changed()"),
    };
}

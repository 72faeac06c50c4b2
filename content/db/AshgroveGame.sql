-- Quest table of "Realm1", built into AshgroveGame.db at build time.
--
-- The game reads whole rows by column position, so the column order is part of
-- the file format. The copy on the device keeps this schema, so every CHECK
-- below must also accept what the game writes later: any one-character state
-- (a cloud restore writes the states it brings as they come) and
-- the progress counters in GorevParametre2 (a collect row's text grows to
-- "required|count|||||" once its count has been raised).
--
-- GorevParametre1 / GorevParametre2 by GorevTipi:
--   goto      "x|y|z" target point           | arrival radius
--   returnto  NPC to hand the quest in at     | "x|y|z" of that NPC
--   collect   "spawner|itemTag|x|y|z"         | "required|count"
--   defeat    enemy tag                       | "required|count|x|y|z|needsSpawner|spawner"
-- Reward text: "flag|gold|experience"; flag 1 pays both amounts.
-- State, always one character: '1' offered by its giver, '3' in progress,
--        '4' completed; any other character (the rows here use '0') is a quest
--        not yet opened in its chain, and a cloud restore may bring any of them.
-- The sub-quests of a step carry consecutive ids: finishing one puts id + 1 in
-- progress. Handing in quest 279 ends the main story and opens "Realm2".

BEGIN TRANSACTION;

CREATE TABLE Gorev (
  GorevID              INTEGER NOT NULL PRIMARY KEY
                       CHECK (GorevID BETWEEN 1 AND 32767),
  ZincirID             INTEGER NOT NULL
                       CHECK (typeof(ZincirID) = 'integer' AND ZincirID BETWEEN 1 AND 32767),
  ZincirSiraID         INTEGER NOT NULL
                       CHECK (typeof(ZincirSiraID) = 'integer' AND ZincirSiraID BETWEEN 1 AND 32767),
  ZincirAltSiraID      INTEGER NOT NULL
                       CHECK (typeof(ZincirAltSiraID) = 'integer' AND ZincirAltSiraID BETWEEN 1 AND 32767),
  GorevTipi            TEXT NOT NULL
                       CHECK (GorevTipi IN ('goto', 'returnto', 'collect', 'defeat')),
  GorevTamamlandiMesaj TEXT NOT NULL
                       CHECK (length(GorevTamamlandiMesaj) - length(replace(GorevTamamlandiMesaj, '|', '')) = 2
                              AND GorevTamamlandiMesaj NOT GLOB '*[^0-9|]*'
                              AND GorevTamamlandiMesaj NOT GLOB '|*'
                              AND GorevTamamlandiMesaj NOT GLOB '*|'
                              AND GorevTamamlandiMesaj NOT GLOB '*||*'),
  GorevParametre1      TEXT NOT NULL,
  GorevParametre2      TEXT NOT NULL,
  GorevDurum           TEXT NOT NULL
                       CHECK (typeof(GorevDurum) = 'text' AND length(GorevDurum) = 1),
  GorevVerenNPC        TEXT NOT NULL
                       CHECK (GorevVerenNPC <> '' AND GorevVerenNPC = trim(GorevVerenNPC)),
  UNIQUE (ZincirID, ZincirSiraID, ZincirAltSiraID),
  CHECK (CASE GorevTipi
    WHEN 'goto' THEN
          length(GorevParametre1) - length(replace(GorevParametre1, '|', '')) = 2
      AND GorevParametre1 NOT GLOB '*[^0-9.|-]*'
      AND GorevParametre1 NOT GLOB '*[^|]-*'
      AND GorevParametre1 NOT GLOB '|*' AND GorevParametre1 NOT GLOB '*|'
      AND GorevParametre1 NOT GLOB '*||*'
      AND GorevParametre2 <> '' AND GorevParametre2 NOT GLOB '*[^0-9.]*'
      AND CAST(GorevParametre2 AS REAL) > 0
    WHEN 'returnto' THEN
          GorevParametre1 <> '' AND GorevParametre1 = trim(GorevParametre1)
      AND instr(GorevParametre1, '|') = 0
      AND length(GorevParametre2) - length(replace(GorevParametre2, '|', '')) = 2
      AND GorevParametre2 NOT GLOB '*[^0-9.|-]*'
      AND GorevParametre2 NOT GLOB '*[^|]-*'
      AND GorevParametre2 NOT GLOB '|*' AND GorevParametre2 NOT GLOB '*|'
      AND GorevParametre2 NOT GLOB '*||*'
    WHEN 'collect' THEN
          length(GorevParametre1) - length(replace(GorevParametre1, '|', '')) = 4
      AND GorevParametre1 NOT GLOB '|*' AND GorevParametre1 NOT GLOB '*|'
      AND GorevParametre1 NOT GLOB '*||*'
      -- spawner index
      AND substr(GorevParametre1, 1, instr(GorevParametre1, '|') - 1) NOT GLOB '*[^0-9]*'
      -- item tag, compared exactly with the gathered object's tag
      AND substr(substr(GorevParametre1, instr(GorevParametre1, '|') + 1), 1,
                 instr(substr(GorevParametre1, instr(GorevParametre1, '|') + 1), '|') - 1)
          = trim(substr(substr(GorevParametre1, instr(GorevParametre1, '|') + 1), 1,
                 instr(substr(GorevParametre1, instr(GorevParametre1, '|') + 1), '|') - 1))
      -- spawner position, whole numbers
      AND substr(substr(GorevParametre1, instr(GorevParametre1, '|') + 1),
                 instr(substr(GorevParametre1, instr(GorevParametre1, '|') + 1), '|') + 1)
          NOT GLOB '*[^0-9|-]*'
      AND substr(substr(GorevParametre1, instr(GorevParametre1, '|') + 1),
                 instr(substr(GorevParametre1, instr(GorevParametre1, '|') + 1), '|'))
          NOT GLOB '*[^|]-*'
      AND GorevParametre2 NOT GLOB '*[^0-9|]*'
      AND ((length(GorevParametre2) - length(replace(GorevParametre2, '|', '')) = 1
            AND GorevParametre2 GLOB '[0-9]*|[0-9]*')
        OR (length(GorevParametre2) - length(replace(GorevParametre2, '|', '')) = 6
            AND GorevParametre2 GLOB '[0-9]*|[0-9]*|||||'))
    WHEN 'defeat' THEN
          GorevParametre1 <> '' AND GorevParametre1 = trim(GorevParametre1)
      AND instr(GorevParametre1, '|') = 0
      AND length(GorevParametre2) - length(replace(GorevParametre2, '|', '')) = 6
      AND GorevParametre2 NOT GLOB '*[^0-9|-]*'
      AND GorevParametre2 NOT GLOB '*[^|]-*'
      AND GorevParametre2 NOT GLOB '|*' AND GorevParametre2 NOT GLOB '*|'
      AND GorevParametre2 NOT GLOB '*||*'
      AND GorevParametre2 GLOB '[0-9]*|[0-9]*'
      -- needsSpawner is 0 or 1
      AND substr(rtrim(GorevParametre2, '0123456789'), -3) GLOB '|[01]|'
    ELSE 0
  END)
);

-- Chain 1, the main story.
-- Step 1: Elder Maren sends the hero to the captain of the guard.
INSERT INTO Gorev VALUES (1, 1, 1, 1, 'returnto', '1|100|60', 'CaptainHolt', '-790|16|830', '1', 'ElderMaren');
-- Step 2: wolves at the gate, the watchtower, the report.
INSERT INTO Gorev VALUES (2, 1, 2, 1, 'defeat', '1|150|120', 'Wolf', '5|0|-760|17|850|1|0', '0', 'CaptainHolt');
INSERT INTO Gorev VALUES (3, 1, 2, 2, 'goto', '1|80|80', '-700.5|22|880.25', '6', '0', 'CaptainHolt');
INSERT INTO Gorev VALUES (4, 1, 2, 3, 'returnto', '1|120|100', 'CaptainHolt', '-790|16|830', '0', 'CaptainHolt');
-- Step 3: herbs for the wounded guards.
INSERT INTO Gorev VALUES (5, 1, 3, 1, 'collect', '1|120|100', '0|herb|-860|16|770', '4|0', '0', 'HerbalistIlsa');
INSERT INTO Gorev VALUES (6, 1, 3, 2, 'returnto', '1|100|80', 'HerbalistIlsa', '-845|16|805', '0', 'HerbalistIlsa');
-- Step 4: the goblin raid on the northern road.
INSERT INTO Gorev VALUES (7, 1, 4, 1, 'defeat', '1|200|180', 'Goblin', '6|0|-650|20|900|1|1', '0', 'CaptainHolt');
INSERT INTO Gorev VALUES (8, 1, 4, 2, 'defeat', '1|200|180', 'GoblinArcher', '4|0|-630|21|930|1|2', '0', 'CaptainHolt');
INSERT INTO Gorev VALUES (9, 1, 4, 3, 'returnto', '1|150|150', 'CaptainHolt', '-790|16|830', '0', 'CaptainHolt');
-- Step 5: the Goblin King; handing in 279 completes the story of this realm.
INSERT INTO Gorev VALUES (278, 1, 5, 1, 'defeat', '1|500|400', 'GoblinKing', '1|0|-560|24|980|1|3', '0', 'ElderMaren');
INSERT INTO Gorev VALUES (279, 1, 5, 2, 'returnto', '1|300|300', 'ElderMaren', '-815|16|822', '0', 'ElderMaren');

-- Chain 2: the blacksmith.
INSERT INTO Gorev VALUES (101, 2, 1, 1, 'collect', '1|120|90', '1|wood|-780|16|760', '5|0', '1', 'BlacksmithDorran');
INSERT INTO Gorev VALUES (102, 2, 1, 2, 'returnto', '1|100|80', 'BlacksmithDorran', '-805|16|790', '0', 'BlacksmithDorran');
INSERT INTO Gorev VALUES (103, 2, 2, 1, 'defeat', '1|200|160', 'Skeleton', '5|0|-720|12|700|1|4', '0', 'BlacksmithDorran');
INSERT INTO Gorev VALUES (104, 2, 2, 2, 'returnto', '1|150|120', 'BlacksmithDorran', '-805|16|790', '0', 'BlacksmithDorran');

-- Chain 3: the herbalist's errand.
INSERT INTO Gorev VALUES (201, 3, 1, 1, 'goto', '1|90|70', '-900.5|16|760.5', '5', '1', 'HerbalistIlsa');
INSERT INTO Gorev VALUES (202, 3, 1, 2, 'returnto', '1|80|60', 'HerbalistIlsa', '-845|16|805', '0', 'HerbalistIlsa');

COMMIT;

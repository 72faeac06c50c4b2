-- Quest table of "Realm2", built into AshgroveGame2.db at build time.
--
-- Same ten columns, in the same order, and the same rules as the table of
-- "Realm1" (see AshgroveGame.sql); only the table name and the rows differ.
-- In this realm quest givers and hand-in NPCs are matched by their exact
-- object names, so names carry no spaces at either end.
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

BEGIN TRANSACTION;

CREATE TABLE Gorev2 (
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

-- Chain 1, the main story of this realm.
-- Step 1: Orwin the Sage sends the hero to the ranger's camp.
INSERT INTO Gorev2 VALUES (1, 1, 1, 1, 'returnto', '1|250|200', 'RangerVeyla', '-520|24|250', '1', 'SageOrwin');
-- Step 2: the restless dead and the spiders on the pine paths.
INSERT INTO Gorev2 VALUES (2, 1, 2, 1, 'defeat', '1|400|350', 'Skeleton', '6|0|-480|26|300|1|0', '0', 'RangerVeyla');
INSERT INTO Gorev2 VALUES (3, 1, 2, 2, 'defeat', '1|400|350', 'Spider', '5|0|-450|27|340|1|1', '0', 'RangerVeyla');
INSERT INTO Gorev2 VALUES (4, 1, 2, 3, 'returnto', '1|300|250', 'RangerVeyla', '-520|24|250', '0', 'RangerVeyla');
-- Step 3: the tomes that hold the barrow curse.
INSERT INTO Gorev2 VALUES (5, 1, 3, 1, 'collect', '1|350|300', '0|Book|-600|22|180', '3|0', '0', 'SageOrwin');
INSERT INTO Gorev2 VALUES (6, 1, 3, 2, 'returnto', '1|300|250', 'SageOrwin', '-545|24|230', '0', 'SageOrwin');
-- Step 4: the ruined shrine and its stone guardian.
INSERT INTO Gorev2 VALUES (7, 1, 4, 1, 'goto', '1|300|300', '-380.5|30|420', '8', '0', 'SageOrwin');
INSERT INTO Gorev2 VALUES (8, 1, 4, 2, 'defeat', '1|1000|800', 'Golem', '1|0|-370|31|440|1|2', '0', 'SageOrwin');
INSERT INTO Gorev2 VALUES (9, 1, 4, 3, 'returnto', '1|600|500', 'SageOrwin', '-545|24|230', '0', 'SageOrwin');

-- Chain 2: the ranger's camp.
INSERT INTO Gorev2 VALUES (101, 2, 1, 1, 'defeat', '1|450|400', 'DarkElf', '4|0|-600|22|280|1|3', '1', 'RangerVeyla');
INSERT INTO Gorev2 VALUES (102, 2, 1, 2, 'returnto', '1|300|250', 'RangerVeyla', '-520|24|250', '0', 'RangerVeyla');

-- Chain 3: silk for the rangers' bows, then a look-out over the woods.
INSERT INTO Gorev2 VALUES (201, 3, 1, 1, 'collect', '1|200|180', '1|SpiderSilk|-455|24|345', '3|0', '1', 'RangerVeyla');
INSERT INTO Gorev2 VALUES (202, 3, 1, 2, 'returnto', '1|150|120', 'RangerVeyla', '-520|24|250', '0', 'RangerVeyla');
INSERT INTO Gorev2 VALUES (203, 3, 2, 1, 'goto', '1|180|150', '-640.5|24|330', '6', '0', 'RangerVeyla');

COMMIT;

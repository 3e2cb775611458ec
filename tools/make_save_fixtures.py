#!/usr/bin/env python3
"""Writes the fixture saves of tests/data/saves: one folder for each shape of the local files that
the save reader accepts (docs/save-format.md lists them), made from the earlier local-only save's
player record. The hashes take the test secret key of tests/backend (never a shipped key).

    tools/make_save_fixtures.py        rewrites tests/data/saves
"""
import gzip
import hashlib
import json
import pathlib
import shutil

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "tests" / "data" / "saves"
SOURCE = ROOT / "tests" / "data" / "backend" / "local-only" / "game.dat"
SECRET = "test-secret-key-of-33-characters!"
SAVED_AT = 1798441724  # the earlier save's time
BEFORE = SAVED_AT - 60  # the save before it


def blobs_json(blobs):
    return json.dumps(blobs, separators=(",", ":"), ensure_ascii=False)


def save_hash(blobs):
    digest = hashlib.sha1((blobs_json(blobs) + SECRET[::-1]).encode("utf-8")).hexdigest().upper()
    return "-".join(digest[i:i + 2] for i in range(0, len(digest), 2))


def record(blobs, last_save):
    """The local save record in the field order the game writes."""
    return json.dumps({"Blobs": blobs, "LastSave": last_save, "SignKey": None, "SgId": None, "Success": False,
                       "Maintenance": False, "InconsistentSavegame": False, "PreviousDeviceSavingProblem": False,
                       "SupportKey": None}, separators=(",", ":"), ensure_ascii=False)


def player(save_hash_now, save_hash_before=""):
    return json.dumps({"PlayerName": None, "PaymentID": 0, "BattleTag": 0, "Sgid": None, "SignKey": None,
                       "Signature": None, "SaveHash": save_hash_now, "SupportKey": None, "MultiDevice": False,
                       "OfflineMultiDevice": False, "SupportActive": False, "ProvisionalSave": False,
                       "PreviousSaveHash": save_hash_before or None}, separators=(",", ":"))


def gz(text):
    # mtime 0: the same input gives the same bytes.
    return gzip.compress(text.encode("utf-8"), mtime=0)


def write(shape, files):
    folder = OUT / shape
    folder.mkdir(parents=True)
    for name, data in files.items():
        (folder / name).write_bytes(data if isinstance(data, bytes) else data.encode("utf-8"))


def main():
    earlier = json.loads(SOURCE.read_text(encoding="utf-8"))
    now = {"UserData": earlier["Blobs"]["UserData"]}
    user = json.loads(now["UserData"])
    user["UserData"]["TutorialAdditionalCounter"] = 1  # tells the save before from the save
    before = {"UserData": json.dumps(user, separators=(",", ":"), ensure_ascii=False)}

    if OUT.exists():
        shutil.rmtree(OUT)
    # As this game writes them: gzip, the hash of the save in the player file.
    write("current", {"game.dat": gz(record(now, SAVED_AT)),
                      "playerdata.dat": gz(player(save_hash(now), save_hash(before)))})
    # The same in plain JSON, as a player or a tool may leave them.
    write("plain-json", {"game.dat": record(now, SAVED_AT), "playerdata.dat": player(save_hash(now))})
    # A save cut short: the copy of the save before is played.
    whole = gz(record(now, SAVED_AT))
    write("previous-copy", {"game.dat": whole[:len(whole) // 2],
                            "game.previous.dat": gz(record(before, BEFORE)),
                            "playerdata.dat": gz(player(save_hash(now), save_hash(before)))})
    # A save written whole whose hash the player file did not get: the copy it matches is played.
    write("hash-not-written", {"game.dat": gz(record(now, SAVED_AT)),
                               "game.previous.dat": gz(record(before, BEFORE)),
                               "playerdata.dat": gz(player(save_hash(before)))})
    # A save that fails its check with no copy: played, with a warning.
    write("fails-check", {"game.dat": gz(record(now, SAVED_AT)), "playerdata.dat": gz(player(save_hash(before)))})
    # A value around the blobs that does not read takes its default; the tower comes back.
    odd = json.loads(record(now, SAVED_AT))
    odd["LastSave"] = "yesterday"
    write("odd-values", {"game.dat": gz(json.dumps(odd, separators=(",", ":"), ensure_ascii=False)),
                         "playerdata.dat": gz(player(save_hash(now)))})
    # A player file that does not read: its previous copy holds the identity and the hash.
    write("player-file-previous", {"game.dat": gz(record(now, SAVED_AT)), "playerdata.dat": b"\x1f\x8b\x08 cut",
                                   "playerdata.previous.dat": gz(player(save_hash(now)))})
    # The server's load reply: the blobs as a list of {"name", "data"} objects, the data as JSON.
    write("server-reply", {"load.json": json.dumps(
        {"Blobs": [{"name": "UserData", "data": json.loads(now["UserData"])}], "LastSave": SAVED_AT, "SignKey": "sign",
         "SgId": "sg-1", "Success": True, "Maintenance": False, "InconsistentSavegame": False,
         "PreviousDeviceSavingProblem": False, "SupportKey": "support"}, separators=(",", ":"), ensure_ascii=False)})


if __name__ == "__main__":
    main()

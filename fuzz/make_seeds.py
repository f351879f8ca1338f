#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets from the shipped data and the tests' examples.

    python3 fuzz/make_seeds.py

Each target's seeds go to fuzz/corpus/<target>/seed-<name>, in the form its harness reads (see the
comment at the top of each harness). Running it again rewrites the seeds and leaves the inputs that
fuzzing added beside them. It needs openssl and protoc, which scripts/setup installs.
"""
import json
import pathlib
import re
import struct
import subprocess
import zlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
DATA = ROOT / "data"
CORPUS = ROOT / "fuzz" / "corpus"


def write(target, name, content):
    folder = CORPUS / target
    folder.mkdir(parents=True, exist_ok=True)
    if isinstance(content, str):
        content = content.encode("utf-8")
    (folder / f"seed-{name}").write_bytes(content)


def save_cipher():
    """The development key and initialisation vector of the protected entries, from the build."""
    cmake = (ROOT / "framework" / "core" / "CMakeLists.txt").read_text()
    key = re.search(r'QB_SAVE_CIPHER_KEY_DEVELOPMENT "([0-9a-f]{64})"', cmake).group(1)
    iv = re.search(r'QB_SAVE_CIPHER_IV_DEVELOPMENT "([0-9a-f]{32})"', cmake).group(1)
    return key, iv


def encrypt(text, key, iv):
    return subprocess.run(["openssl", "enc", "-aes-256-cbc", "-K", key, "-iv", iv, "-base64", "-A"],
                          input=text.encode("utf-8"), capture_output=True, check=True).stdout


def saves():
    fresh = {}
    for path in sorted((ROOT / "framework" / "gamedata" / "tests" / "data").glob("*.json")):
        fresh[path.stem] = path.read_text()
    common = json.loads(fresh["common_storage_fresh"])
    cook = json.loads(fresh["cook_storage_fresh"])
    whole = json.dumps({"CommonStorage": common, "CookStorage": cook}, separators=(",", ":"))
    played = json.loads(whole)
    played["CookStorage"]["_energy"] = 25
    played["CookStorage"]["_mapunlockorder"] = [1, 2]
    played["CookStorage"]["_upgradedict"] = {
        "101": {"_upgradeleveldict": {"1": 2}, "_levelresultdict": {"101011": {"_success": True}}}}
    played["CommonStorage"]["_commontagdict"] = {"NewPlayer": 1}
    return {
        "empty": "{}",
        "fresh": whole,
        "played": json.dumps(played, separators=(",", ":")),
        "wrong-kind": '{"CookStorage":{"_energy":"full"}}',
        "out-of-range": '{"CookStorage":{"_energy":2147483648}}',
    }


def bundle_body(name, assets):
    """The plain body of a bundle (index and asset bytes), in the harness's form: flags, index size,
    asset count, body."""
    index = b"QBIX" + struct.pack("<H", len(name)) + name.encode()
    offset = 0
    for kind, asset_name, content in assets:
        index += struct.pack("<BH", kind, len(asset_name)) + asset_name.encode()
        index += struct.pack("<QQI", offset, len(content), zlib.crc32(content))
        offset += len(content)
    index += struct.pack("<I", zlib.crc32(index))
    body = index + b"".join(content for _, _, content in assets)
    return struct.pack("<BII", 0, len(index), len(assets)) + body


def encode_message(type_name, text):
    protos = [str(p.relative_to(ROOT / "framework" / "api"))
              for p in sorted((ROOT / "framework" / "api" / "proto").rglob("*.proto"))]
    return subprocess.run(["protoc", f"--encode={type_name}", "-I", str(ROOT / "framework" / "api")] + protos,
                          input=text.encode(), capture_output=True, check=True, cwd=ROOT).stdout


MESSAGES = {
    "SLogin": 'player_id: 7 token: "t" refresh_token: "r" timestamp: 1700000000 '
              'config { json: "{\\"ads\\":1}" } country: "us" expire: 3600',
    "SGetProfile": 'profile { json: "{\\"_nickname\\":\\"Zo\\303\\253\\"}" version: 12 force: true }',
    "SListMails": 'mails { mail_id: "m1" player_id: 7 mail_info { title: "t" message: "hello" } '
                  'rewards { reward_type: "coin" reward_value: 100 reward_id: 2 } expire_time: 5 '
                  'locale_mail_infos { key: "en" value { title: "t" } } '
                  'locale_links { key: "fr" value: "https://example.invalid" } }',
    "SVerifyPayment": 'payment { payment_id: "p1" transaction_id: "x" } subscriptions: "before"',
    "SListRankActivity": 'players { group_id: "g" player_id: 1 player_name: "a" score: 40 } '
                         'players { group_id: "g" player_id: 2 score: 8 }',
    "SClientConfig": 'format_version: "1" ads: "{}" abtests: "{\\"map1\\":\\"B\\"}"',
    "SShouldUpdate": "should_update: true",
    "APIError": 'code: 1 desc: "bad request"',
}


def main():
    # The asset-version settings and version files.
    write("asset_version", "settings", (DATA / "Resources" / "ProjectConfiguration" / "AssetVersionFile.asset")
          .read_text())
    write("asset_version", "version-file", json.dumps({
        "Version": "1.0.0", "UniqueID": "1700000000",
        "AssetBundleInfoDict": {
            "config/worldconfig.ab": {"Name": "config/worldconfig.ab", "DependencyNameList": [],
                                      "HashValue": "0123456789abcdef0123456789abcdef", "Crc": 3735928559},
            "prefab/ui/world1.ab": {"Name": "prefab/ui/world1.ab",
                                    "DependencyNameList": ["spriteatlas.ab", "text.ab"],
                                    "HashValue": "fedcba9876543210fedcba9876543210", "Crc": 1}}}, indent=2))
    write("asset_version", "two-platforms",
          '{"PlatformConfigList": [{"ResourceUrl": "https://a"}, {"ResourceUrl": "https://b"}], "PlatformIndex": 1}')

    # The registry and every configuration file, named by its registry entry.
    registry_text = (DATA / "Config" / "Common" / "registry.json").read_text()
    write("config_registry", "shipped", registry_text)
    registry = json.loads(registry_text)
    for json_path in registry["ItemDict"]:
        if json_path.startswith("MapConfig/"):
            continue  # below, with every restaurant's file
        file = DATA / "Config" / json_path
        if file.exists():
            write("config_group", json_path.replace("/", "-"), json_path + "\n" + file.read_text())
    # Every restaurant's map file loads through the registry's entry of the first one.
    for file in sorted((DATA / "Config" / "MapConfig").rglob("*.json")):
        write("config_group", f"{file.parent.name}-{file.name}", "MapConfig/Map1Config/mapconfig.json\n" +
              file.read_text())
    write("config_group", "missing-table", "Common/game.json\n{}")

    # The rows of generated levels: every restaurant's map file as it ships, and a small one of each
    # kind of level the generator draws (a guest level, a time level, a weight fix).
    for file in sorted((DATA / "Config" / "MapConfig").rglob("*.json")):
        write("dynamic_level", f"{file.parent.name}-{file.name}", file.read_text())
    small_foods = [{"Id": 101, "Name": "burger", "Price": [10]}, {"Id": 102, "Name": "fries", "Price": [5]},
                   {"Id": 103, "Name": "cola", "Price": [3], "UnlockLevel": 1021}]
    small_groups = [{"Name": "burger", "GroupName": "main", "GroupWeight": 60, "Weight": 60},
                    {"Name": "fries", "GroupName": "side", "GroupWeight": 40, "Weight": 70},
                    {"Name": "cola", "GroupName": "side", "GroupWeight": 40, "Weight": 30}]
    small_levels = [
        {"LevelId": 1011, "CustomerCount": 10, "MinDensity": 1.5, "MaxDensity": 1.5, "MinSpawn": 3.0,
         "MaxSpawn": 5.0, "Timeout": 0, "LevelPassType": 1, "LevelPassValue": 12, "FoodWeightFix": ""},
        {"LevelId": 1021, "CustomerCount": 8, "MinDensity": -1, "MaxDensity": 2.5, "MinSpawn": 2.0,
         "MaxSpawn": 4.0, "Timeout": 90, "LevelPassType": 0, "LevelPassValue": 200,
         "FoodWeightFix": "Xburger,20#side,-5"},
    ]
    write("dynamic_level", "small", json.dumps({"Level": small_levels, "Food": small_foods,
                                                "Foodgroup": small_groups}, indent=1))

    # Language tables and the format texts of the shipped data.
    formats = set()
    for file in sorted((DATA / "Config" / "LocalizeConfig").glob("*.json")):
        write("localize", file.stem, file.read_text())
        for row in json.loads(file.read_text()):
            value = row.get("Value") or ""
            if "{" in value or "%s" in value:
                formats.add(value)
    write("localize", "nested", json.dumps([
        {"Key": "a", "Value": "A %{b} and %{b}"}, {"Key": "b", "Value": "B %{c}"}, {"Key": "c", "Value": "%{a}"},
        {"Key": "slots", "Value": "%s of %S \uff05s {0:0.#}"}, {"Key": "none"}]))
    for i, text in enumerate(sorted(formats)):
        write("format", f"localised-{i}", text)
    for name, text in {"numbers": "{0:D6} {1,10:N2} {2:X} {3:E2} {4:0.#} {5:#,##0,,M} {6:0.0%} {7:G3}",
                       "aligned": "[{9,-8}|{8,5}] {{braces}} {1:+0;-0;0}",
                       "time": "yyyy-MM-dd HH:mm:ss.fff dddd MMMM tt 'quoted' \\h",
                       "countdown": "{0}{1} {2:D2}:{3:D2}"}.items():
        write("format", name, text)

    # The save text and its stored form.
    key, iv = save_cipher()
    for name, text in saves().items():
        write("save_text", name, text)
        write("save_cipher", name, encrypt(text, key, iv))
    write("save_cipher", "counter", encrypt("42", key, iv))

    # Templates.
    for file in sorted((DATA / "Prefab").rglob("*.prefab")):
        write("object_template", file.stem, file.read_text())

    # Bundles built around shipped assets of every kind.
    prefabs = sorted((DATA / "Prefab" / "UI" / "Common" / "Base").glob("*.prefab"))
    write("asset_bundle", "templates", bundle_body("prefab/ui/common/base.ab",
                                                   [(2, p.stem, p.read_bytes()) for p in prefabs]))
    write("asset_bundle", "config", bundle_body("config/worldconfig.ab", [
        (1, "world", (DATA / "Config" / "WorldConfig" / "world.json").read_bytes())]))
    write("asset_bundle", "atlas-and-clips", bundle_body("spriteatlas/loading.ab", [
        (3, "LoadingAtlas", (DATA / "SpriteAtlas" / "Loading" / "LoadingAtlas.spriteatlas").read_bytes()),
        (4, "sfx_button_s", (DATA / "Audio" / "Sound" / "sfx_button_s.audioclip").read_bytes()),
        (7, "AssetVersionFile",
         (DATA / "Resources" / "ProjectConfiguration" / "AssetVersionFile.asset").read_bytes()),
        (5, "Font", b""), (6, "Material", b"")]))
    write("asset_bundle", "empty", bundle_body("text.ab", []))

    # Server messages, on their own and framed for the socket layer.
    schema_types = sorted(set(re.findall(r"^message (\w+)", "\n".join(
        p.read_text() for p in (ROOT / "framework" / "api" / "proto").rglob("*.proto")), re.M)))
    for type_name, text in MESSAGES.items():
        encoded = encode_message(type_name, text)
        write("server_message", type_name, type_name.encode() + b"\n" + encoded)
    # The socket layer's message table for the harness: every top-level type, ids from 1 by name.
    protocol_map = {name: i + 1 for i, name in enumerate(schema_types)}
    (ROOT / "fuzz" / "socket_protocol_map.json").write_text(json.dumps(protocol_map, indent=0) + "\n")
    write("protocol_map", "schema", json.dumps(protocol_map, indent=0) + "\n")
    write("protocol_map", "taken-twice", json.dumps({"SLogin": 7, "APIError": 7, "Profile": 65535}))
    write("protocol_map", "out-of-range", json.dumps({"SLogin": -1, "APIError": 65536, "Profile": 1.5,
                                                      "NoSuchType": 3, "SGetProfile": "4"}))
    write("protocol_map", "not-an-object", "[1, 2]")
    # The replies the client reads, each in its harness's form "<type>\n<bytes>".
    fresh_save = saves()["played"].replace("\\", "\\\\").replace('"', '\\"')
    replies = {
        "account_reply": {
            "login": ("SLogin", MESSAGES["SLogin"] + ' refresh_expire: 86400 secret: "s"'),
            "login-past-the-end": ("SLogin", "player_id: 9 timestamp: 18446744073709551000 expire: 3600"),
            "refresh": ("SRefreshToken", 'timestamp: 1700000000000 expire: 7200000 token: "t2" refresh_token: "r2"'),
            "profile": ("SGetProfile", MESSAGES["SGetProfile"]),
            "profile-save": ("SGetProfile", 'profile { json: "' + fresh_save + '" version: 3 }'),
            "profile-far-future": ("SUpdateProfile", 'profile { json: "{\\"CommonStorage\\":'
                                   '{\\"_savetimestamp\\":18446744073709551615}}" version: 4 }'),
        },
        "weekly_rank_reply": {
            "status": ("SGetActivityStatus", 'is_open: 1 start_time: 1767225600 end_time: 1767830400 '
                       'group_id: "g1" map_id: "2" id: "rank-2026-01"'),
            "closed": ("SGetActivityStatus", 'is_open: 0 id: "\\303\\244-\\360\\237\\215\\224"'),
            "board": ("SListRankActivity", MESSAGES["SListRankActivity"] +
                      ' players { group_id: "g" player_id: 3 player_group_id: "g_A" score: 40 }'
                      ' players { group_id: "g" player_id: 1 player_group_id: "g_B" score: 40 }'),
        },
        "support_reply": {
            "thread": ("SListComplainMessage", 'messages { player_id: 7 message: "Hi" created_at: 1767225600000 } '
                       'messages { message: "Hello" message_type: REPLY created_at: 18446744073709551615 }'),
            "sent": ("SSendComplainMessage", ""),
            "star-rank": ("SGetStarRank", 'players { player_id: 1 name: "a" start_count: 12 } '
                          'players { player_id: 2 start_count: 9 }'),
        },
    }
    for target, seeds in replies.items():
        for name, (type_name, text) in seeds.items():
            write(target, name, type_name.encode() + b"\n" + encode_message(type_name, text))
    for name, reply in {"whole": "5\n206\nhello", "empty": "0\n200\n", "shorter-than-said": "10\n206\nhello",
                        "not-a-size": "five\n206\nhello", "refused": "5\n416\n",
                        "whole-file-for-a-range": "5\n200\nhello"}.items():
        write("download_body", name, reply)

    write("socket_frame", "no-id", b"\x01")
    write("socket_frame", "unknown-id", b"\xff\xff")
    for type_name in ("SLogin", "SListMails", "APIError"):
        frame = struct.pack("<H", protocol_map[type_name]) + encode_message(type_name, MESSAGES[type_name])
        write("socket_frame", type_name, frame)


if __name__ == "__main__":
    main()

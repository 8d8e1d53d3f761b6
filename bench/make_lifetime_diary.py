#!/usr/bin/env python3
"""Writes a diary of many years for the benchmarks: a day page every day, in the diary's own
page format (Shift-JIS, CR LF), with a Japanese title and a 1-3 KB body that mixes the
spellings a search has to fold together (full- and half-width letters and katakana,
hiragana, circled digits, parenthesised and squared signs).

Usage: bench/make_lifetime_diary.py DIARY_DIR [YEARS] [LAST_DAY]
  DIARY_DIR  the diary folder; pages go under DIARY_DIR/Diary/YYYY_MM/MM_DD.html
  YEARS      how many years back from LAST_DAY (default 30)
  LAST_DAY   YYYY-MM-DD (default 2026-12-31)
"""
import datetime
import os
import random
import sys

WORDS = [
    "今日は", "朝から", "雨が降った", "晴れて", "散歩に出た", "学校", "がっこう", "ガッコウ",
    "ｶﾞｯｺｳ", "会社", "㈱山田商店", "(株)田中", "電車", "①番線", "②番線", "ＡＢＣ", "abc",
    "ABC", "C++", "AT&T", "x<y", "&amp;", "コーヒー", "ｺｰﾋｰ", "こーひー", "珈琲", "猫",
    "ねこ", "ネコ", "ﾈｺ", "友達と", "昼ごはん", "カレー", "ラーメン", "夕方", "夜", "本を読んだ",
    "映画", "音楽", "ピアノ", "ｐｉａｎｏ", "Piano", "旅行", "京都", "東京", "大阪", "温泉",
    "桜", "紅葉", "雪", "海", "山", "髙橋さん", "高橋さん", "～", "ｗ", "！", "？", "…",
]
# The everyday text around them: common kanji and hiragana in short runs.
KANJI = (
    "日一国会人年大十二本中長出三同時政事自行社見月分議後前民生連五発間対上部東者党地合市業内"
    "相方四定今回新場金員九入選立開手米力学問高代明実円関決子動京全目表戦経通外最言氏現理調体化"
    "田当八六約主題下首意法不来作性的要用制治度務強気小七成期公持野協取都和統以機平総加山思家話"
    "世受区領多県続進正安設保改数記院女初北午指権心界支第産結百派点教報済書府活原先共得解名交資"
    "予川向際査勝面委告軍文反元重近千考判認画海参売利組知案道信策集在件団別物側任引使求所次水半"
    "品昨論計死官増係感特情投示変打男基私各始島直両朝革価式確村提運終挙果西勢減台広容必応演電歳"
    "住争談能無再位置企真流格有疑口過局少放税検藤町常校料沢裁状工建語球営空職証土与急止送援供可"
    "役構木割聞身費付施切由説転食比難防補車優夫研収断井何南石足違消境神番規術護展態導鮮備宅害配"
)
KANA = "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをんがぎぐげござじずぜぞだでどばびぶべぼっ"
WEATHERS = ["晴れ", "曇り", "雨", "雪", "晴れ時々曇り", "曇り時々雨", "雷", "霧"]
WEEKDAYS = "月火水木金土日"


def escape(line):
    out = []
    for ch in line:
        out.append({"<": "&lt;", ">": "&gt;", "&": "&amp;", '"': "&quot;", " ": "&nbsp;"}.get(ch, ch))
    return "".join(out)


def page(day, rng):
    title = rng.choice(KANJI) + rng.choice(KANJI) + rng.choice(WORDS) + "の日"
    size = rng.randint(1000, 3000)
    lines, length = [], 0
    while length < size:
        pieces = []
        for _ in range(rng.randint(3, 10)):
            if rng.random() < 0.06:
                pieces.append(rng.choice(WORDS))  # a word worth searching for, now and then
            else:
                pieces.append("".join(rng.choice(KANJI) for _ in range(rng.randint(1, 3))))
                pieces.append("".join(rng.choice(KANA) for _ in range(rng.randint(1, 3))))
        line = "".join(pieces) + "。"
        lines.append(line)
        length += len(line.encode("cp932", "replace"))
    return (
        "<HTML>\r\n<HEAD>\r\n"
        '<META http-equiv="Content-Type" content="text/html; charset=Shift_JIS">\r\n'
        f"<TITLE>{title}</TITLE>\r\n<!--{rng.choice(WEATHERS)}-->\r\n</HEAD>\r\n"
        '<BODY BGCOLOR="#FFFFFF" TEXT="#000000">\r\n'
        f'<BASEFONT SIZE="3">{escape(lines[0])}<BR>\r\n'
        + "".join(escape(l) + "<BR>\r\n" for l in lines[1:])
        + "</BODY>\r\n</HTML>\r\n"
    )


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    root = sys.argv[1]
    years = int(sys.argv[2]) if len(sys.argv) > 2 else 30
    last = datetime.date.fromisoformat(sys.argv[3]) if len(sys.argv) > 3 else datetime.date(2026, 12, 31)
    first = last.replace(year=last.year - years) + datetime.timedelta(days=1)
    rng = random.Random(20020614)
    day, count = first, 0
    while day <= last:
        folder = os.path.join(root, "Diary", f"{day.year:04d}_{day.month:02d}")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, f"{day.month:02d}_{day.day:02d}.html"), "wb") as f:
            f.write(page(day, rng).encode("cp932", "xmlcharrefreplace"))
        day += datetime.timedelta(days=1)
        count += 1
    print(f"{count} day pages in {root}/Diary")


if __name__ == "__main__":
    main()

/*
 * Parses the command line into one command and runs it, and builds the help text from the same
 * table. RunCommandLine walks the arguments after the program name, skipping the options Qt reads
 * itself, until a word matches a row of CommandRows. runRow then sorts the remaining words into
 * options and plain words by that row's rules and calls the row's run function. Every refusal
 * writes a message to the context's error stream and yields 2. CommandLineHelp reads the same
 * rows, so a command, alias or option added to the table appears in the help with no other change,
 * laid out in terminal columns by WrapText and TextColumns.
 */
#include "app/commandtable.h"

#include "base/controlchars.h"
#include "book/bookcommand.h"
#include "import/importcommand.h"
#include "search/conflictscommand.h"
#include "search/sitecommand.h"

#include <QCoreApplication>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// Control characters go out as escapes rather than raw, and the stream is flushed at once so each
// message is out before the process goes on.
void say(std::FILE* to, const QString& text) {
    std::fputs(WithoutControls(text, ControlsAs::Escapes).toUtf8().constData(), to);
    std::fflush(to);
}

// For a call that is wrongly formed: the message is followed by a line pointing to --help, with
// exit code 2, the same as fail.
int refuse(const CommandContext& context, const QString& text) {
    say(context.err, u"zeruriru4: "_s + text + u"\n使い方は zeruriru4 --help で表示されます。\n"_s);
    return 2;
}

// For a well-formed call whose value is wrong, such as a bad date or paper name: the message
// alone, with exit code 2.
int fail(const CommandContext& context, const QString& text) {
    say(context.err, u"zeruriru4: "_s + text + u'\n');
    return 2;
}

// A date option's value; an invalid date when it is not one (said, with 2, by the caller).
std::optional<QDate> dateOption(const CommandCall& call, const QString& option, int* code) {
    // An absent option is not an error. An engaged optional holding a null QDate means no bound,
    // and runBook and runExportText pass it on as is.
    if (!call.has(option))
        return QDate();
    // Both checks are needed. The pattern demands four, two and two digits, and isValid rejects
    // days that do not exist, so 2024/02/30 passes the pattern but fails, and 2024/2/3 fails the
    // pattern.
    static const QRegularExpression form(u"^\\d{4}/\\d{2}/\\d{2}$"_s);
    const QString text = call.options.value(option);
    const QDate d = QDate::fromString(text, u"yyyy/MM/dd"_s);
    if (form.match(text).hasMatch() && d.isValid())
        return d;
    *code = fail(call.context, u"日付は YYYY/MM/DD で指定してください: "_s + text);
    // Only this path sets *code, and it stores the 2 that fail returned.
    return std::nullopt;
}

int runBook(const CommandCall& call) {
    BookCommand command;
    BookJob& job = command.job;
    int code = 2;
    const auto from = dateOption(call, u"from"_s, &code);
    // The to date is read only when from was good, so a call with two bad dates reports just the
    // first; code then holds the 2 from that report.
    const auto to = from ? dateOption(call, u"to"_s, &code) : std::nullopt;
    if (!from || !to)
        return code;
    job.from = *from;
    job.to = *to;
    if (call.has(u"paper"_s)) {
        // Keys are lower case and the given name is lowered before lookup, so A5 and a5 are the
        // same; the message repeats the name as typed.
        static const QMap<QString, Paper> papers = {{u"bunko"_s, Paper::Bunko},
                                                    {u"b6"_s, Paper::B6},
                                                    {u"a5"_s, Paper::A5},
                                                    {u"a4"_s, Paper::A4}};
        const QString name = call.options.value(u"paper"_s);
        if (!papers.contains(name.toLower()))
            return fail(call.context, u"紙の大きさは bunko, b6, a5, a4 のどれかです: "_s + name);
        job.options.paper = papers.value(name.toLower());
    }
    if (call.has(u"title"_s))
        command.title = call.options.value(u"title"_s);
    // Vertical text is the default; only --horizontal turns it off.
    job.options.vertical = !call.has(u"horizontal"_s);
    job.options.pagePerDay = call.has(u"page-per-day"_s);
    job.options.eraYears = call.has(u"era"_s);
    job.verbose = call.has(u"verbose"_s);
    command.force = call.has(u"force"_s);
    // runRow has already refused a call without its one word, so this is the PDF path given.
    job.pdfFile = call.words.value(0);
    return RunBookCommand(command, call.context.place(), call.context.out, call.context.err,
                          call.context.fitPhoto, call.context.pdfTools);
}

int runExportText(const CommandCall& call) {
    TextExport job;
    int code = 2;
    // The dates are handled as in runBook: to is parsed only after from succeeds.
    const auto from = dateOption(call, u"from"_s, &code);
    const auto to = from ? dateOption(call, u"to"_s, &code) : std::nullopt;
    if (!from || !to)
        return code;
    job.from = *from;
    job.to = *to;
    job.perYear = call.has(u"per-year"_s);
    // The one word runRow requires here is the output folder.
    job.outDir = call.words.value(0);
    return RunExportTextCommand(job, call.context.place(), call.context.out, call.context.err);
}

// Shared by the book and export-text rows, so both describe an omitted --from or --to alike.
const QString rangeFrom = u"その日から（省略すると日記の最初の日から）"_s;
const QString rangeTo = u"その日まで（省略すると日記の最後の日まで）"_s;

} // namespace

const QList<CommandRow>& CommandRows() {
    // Built once on first call and kept for the program's life, so rowNamed can hand out pointers
    // into it. Each row gives the name spelled after --, other aliases, how many plain words it
    // takes and how the help names them, its options, help text, exit codes and the function that
    // runs it. Table order is help order and matching order.
    static const QList<CommandRow> rows = {
        {u"search"_s,
         {},
         Words::Rest,
         u"言葉…"_s,
         {},
         u"言葉をすべて含む日を新しい順に、一日一行「YYYY/MM/DD<TAB>タイトル<TAB>前後の文」で"
         "書き出します。後の言葉はすべて探す言葉です（- で始まる言葉も）。全角・半角、かな・カナ、"
         "大文字・小文字は区別しません。画面がなくても、日記を開いたままでも使えます。"_s,
         u"0 見つかった、1 見つからない、2 エラー"_s,
         [](const CommandCall& call) {
             return RunSearchCommand(call.words, call.context.place(), call.context.out,
                                     call.context.err);
         }},
        {u"on-this-day"_s,
         {},
         Words::Optional,
         u"[MM/DD]"_s,
         {},
         u"その月日（省略すると今日）の日記を年ごとに新しい順に、一年一行「YYYY/MM/DD<TAB>"
         "タイトル<TAB>本文の一行目」で書き出します。"_s,
         u"0 あった、1 なかった、2 エラー"_s,
         [](const CommandCall& call) {
             return RunOnThisDayCommand(call.words, call.context.today, call.context.place(),
                                        call.context.out, call.context.err);
         }},
        {u"stats"_s,
         {},
         Words::Optional,
         u"[YYYY]"_s,
         {},
         u"その年（省略すると今年）の日数・文字数・最長連続日数と、月ごとの日数と文字数を"
         "書き出します。"_s,
         u"0 その年の日記があった、1 なかった、2 エラー"_s,
         [](const CommandCall& call) {
             return RunStatsCommand(call.words, call.context.today, call.context.place(),
                                    call.context.out, call.context.err);
         }},
        {u"book"_s,
         {},
         Words::One,
         u"本.pdf"_s,
         {{u"from"_s, u"YYYY/MM/DD"_s, rangeFrom},
          {u"to"_s, u"YYYY/MM/DD"_s, rangeTo},
          {u"paper"_s, u"bunko|b6|a5|a4"_s, u"紙の大きさ（ふだんは a5）"_s},
          {u"horizontal"_s, {}, u"横書きにします（ふだんは縦書き）"_s},
          {u"page-per-day"_s, {}, u"一日ずつ新しいページから始めます"_s},
          {u"era"_s, {}, u"年を元号で書きます"_s},
          {u"title"_s, u"題"_s, u"本の題（ふだんは日記の題）"_s},
          {u"force"_s, {}, u"同じ名前のファイルがあれば置き換えます"_s},
          {u"verbose"_s, {}, u"Chromium の出力もそのまま表示します"_s}},
         u"日記を本（PDF）にします。ふだんは縦書き・A5・日を続けて、日記のすべて。Chromium を"
         "使います。日記フォルダの中には作りません。"_s,
         u"0 作った、2 エラー、130・143・129 中断（Ctrl+C・SIGTERM・SIGHUP）"_s,
         runBook},
        {u"export-text"_s,
         {},
         Words::One,
         u"フォルダ"_s,
         {{u"from"_s, u"YYYY/MM/DD"_s, rangeFrom},
          {u"to"_s, u"YYYY/MM/DD"_s, rangeTo},
          {u"per-year"_s, {}, u"一年を一つのファイルにします（ふだんは一日一ファイル）"_s}},
         u"日記の本文を UTF-8 の Markdown でフォルダに書き出します。写真と本文の画像は横に"
         "コピーします。日記フォルダの中には書き出さず、日記フォルダは変えません。"_s,
         u"0 書き出した、2 エラー、130・143・129 中断（Ctrl+C・SIGTERM・SIGHUP）"_s,
         runExportText},
        {u"rebuild-site"_s,
         {},
         Words::None,
         {},
         {},
         u"日記のある月のカレンダー（一枚型では月のページ）を、日記のページから作り直します。"
         "変わるファイルだけを書きます。"_s,
         u"0 作り直した、2 エラー、130・143・129 中断（Ctrl+C・SIGTERM・SIGHUP）"_s,
         [](const CommandCall& call) {
             return RunRebuildSiteCommand(call.context.place(), call.context.out, call.context.err);
         }},
        {u"check-site"_s,
         {},
         Words::None,
         {},
         {},
         u"日記フォルダのページのリンクと画像をすべてたどり、開けないものを「ページ<TAB>"
         "リンク<TAB>理由」で書き出します。"_s,
         u"0 すべて開けた、1 開けないものがあった、2 エラー"_s,
         [](const CommandCall& call) {
             return RunCheckSiteCommand(call.context.place(), call.context.out, call.context.err);
         }},
        {u"conflicts"_s,
         {},
         Words::None,
         {},
         {},
         u"同期で生まれた日記の競合したコピー（と git の競合の印のあるページ）を、一つ一行"
         "「YYYY/MM/DD<TAB>コピー」で書き出します。日記フォルダには何も書きません。"_s,
         u"0 競合はない、1 競合がある、2 エラー"_s,
         [](const CommandCall& call) {
             return RunConflictsCommand({}, call.context.place(), call.context.out,
                                        call.context.err);
         }},
        {u"import"_s,
         {},
         Words::Two,
         u"種類 パス"_s,
         {{u"existing"_s, u"append|skip"_s,
           u"日記のある日に、その日の本文の下に足す（append、ふだん）か、飛ばす（skip）か"_s},
          {u"dry-run"_s,
           {},
           u"何も書かずに、一日一行「YYYY/MM/DD<TAB>new|append|skip<TAB>"
           "タイトル」で書き出す"_s}},
         u"ほかの日記（種類は dayone、jrnl、rednotebook、almanah、text のどれか）を読み込み"
         "ます。日記のある日を書き換えることはありません。"_s,
         u"0 読み込んだ、1 読み込むものがなかった、2 エラー、130・143・129 中断（Ctrl+C・SIGTERM・"
         "SIGHUP）"_s,
         [](const CommandCall& call) {
             // The import command parses its own argument list, so the options runRow has already
             // checked are put back after the two words in --name=value form, for example dayone
             // path --existing=skip.
             QStringList arguments = call.words;
             if (call.has(u"existing"_s))
                 arguments.append(u"--existing="_s + call.options.value(u"existing"_s));
             if (call.has(u"dry-run"_s))
                 arguments.append(u"--dry-run"_s);
             return RunImportCommand(arguments, call.context.place(), call.context.out,
                                     call.context.err);
         }},
        {u"help"_s,
         {u"-h"_s, u"-?"_s, u"--help-all"_s},
         Words::None,
         {},
         {},
         u"この説明を表示します。"_s,
         u"0"_s,
         [](const CommandCall& call) {
             // Written to standard output with CommandLineHelp's default width.
             say(call.context.out, CommandLineHelp());
             return 0;
         }},
        {u"version"_s,
         {u"-v"_s},
         Words::None,
         {},
         {},
         u"版を表示します。"_s,
         u"0"_s,
         [](const CommandCall& call) {
             say(call.context.out,
                 u"zeruriru4 "_s + QCoreApplication::applicationVersion() + u'\n');
             return 0;
         }},
    };
    return rows;
}

namespace {

// The options QGuiApplication and QApplication read themselves, with one dash or two, and
// whether each takes the word after it.
std::optional<bool> qtOptionTakesValue(QStringView name) {
    // Names arrive without dashes and without any =value, as RunCommandLine strips both. true
    // means the next word is the option's value, false that the option stands alone, and no value
    // that the name is not one of these.
    static const QStringList withValue = {u"platform"_s,
                                          u"platformpluginpath"_s,
                                          u"platformtheme"_s,
                                          u"plugin"_s,
                                          u"qwindowgeometry"_s,
                                          u"qwindowicon"_s,
                                          u"qwindowtitle"_s,
                                          u"geometry"_s,
                                          u"title"_s,
                                          u"icon"_s,
                                          u"session"_s,
                                          u"display"_s,
                                          u"name"_s,
                                          u"visual"_s,
                                          u"style"_s,
                                          u"stylesheet"_s,
                                          u"font"_s,
                                          u"fn"_s,
                                          u"background"_s,
                                          u"bg"_s,
                                          u"foreground"_s,
                                          u"fg"_s,
                                          u"button"_s,
                                          u"btn"_s,
                                          u"ncols"_s,
                                          u"qmljsdebugger"_s};
    static const QStringList alone = {u"reverse"_s,     u"nograb"_s,      u"dograb"_s, u"sync"_s,
                                      u"widgetcount"_s, u"testability"_s, u"cmap"_s};
    if (withValue.contains(name.toString()))
        return true;
    if (alone.contains(name.toString()))
        return false;
    return std::nullopt;
}

// A word names a row only when it is exactly --name or one of the aliases, so --sea or --search=x
// match nothing. The first matching row in table order wins.
const CommandRow* rowNamed(QStringView word) {
    for (const CommandRow& row : CommandRows())
        if (word == QString(u"--"_s + row.name) || row.aliases.contains(word.toString()))
            return &row;
    return nullptr;
}

// at is the index just after the command word. Options may come before, between or after the plain
// words, as --name value or --name=value.
int runRow(const CommandRow& row, const QStringList& arguments, qsizetype at,
           const CommandContext& context) {
    const QString name = u"--"_s + row.name;
    CommandCall call{{}, {}, context};
    for (qsizetype i = at; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        // A Rest row such as search takes every later word as a plain word, even one starting with
        // - or naming another command.
        if (row.words == Words::Rest) {
            call.words.append(a);
            continue;
        }
        if (a.startsWith(u"--"_s) && a.size() > 2) {
            const qsizetype equals = a.indexOf(u'=');
            // For --from=2020/01/01, equals is 6 and mid(2, 4) gives from; without = the whole
            // rest of the word is the name.
            const QString option = a.mid(2, equals < 0 ? -1 : equals - 2);
            const auto known =
                std::find_if(row.options.cbegin(), row.options.cend(),
                             [&](const CommandOption& o) { return o.name == option; });
            if (known != row.options.cend()) {
                // A repeated option is refused rather than letting the last one win.
                if (call.has(option))
                    return refuse(context, u"--"_s + option + u" は一度だけ指定してください。"_s);
                // An empty value spelling marks a switch such as --force. It takes no =value, and
                // its presence is stored as an empty string, which is what call.has finds.
                if (known->value.isEmpty()) {
                    if (equals >= 0)
                        return refuse(context, name + u" では使えない言葉です: "_s + a);
                    call.options.insert(option, QString());
                } else if (equals >= 0) {
                    call.options.insert(option, a.mid(equals + 1));
                } else if (i + 1 < arguments.size()) {
                    call.options.insert(option, arguments[++i]);
                } else {
                    return refuse(context, u"--"_s + option + u" の後に "_s + known->value +
                                               u" を指定してください。"_s);
                }
                continue;
            }
        }
        // An unknown --name falls through to here, as does a lone --. A word naming another
        // command gets its own message.
        if (a.startsWith(u'-') && a.size() > 1) {
            if (rowNamed(a))
                return refuse(context,
                              u"一度に使えるコマンドは一つです: "_s + name + u" と "_s + a);
            return refuse(context, name + u" では使えない言葉です: "_s + a);
        }
        // The number of plain words the row has room for: none, two, or one for both One and
        // Optional. Rest rows never reach this point.
        const qsizetype room = row.words == Words::None ? 0 : row.words == Words::Two ? 2 : 1;
        if (call.words.size() >= room)
            return refuse(context, name + u" では使えない言葉です: "_s + a);
        call.words.append(a);
    }
    // Only One and Two require their words; an Optional row may run with none.
    if ((row.words == Words::One && call.words.isEmpty()) ||
        (row.words == Words::Two && call.words.size() < 2))
        return refuse(context, name + u" の後に "_s + row.wordsName + u" を指定してください。"_s);
    return row.run(call);
}

} // namespace

// The first argument is the program's own name and is skipped. The first word that names a command
// ends the scan, and everything after it belongs to that command. No value means no command was
// found and nothing was refused.
std::optional<int> RunCommandLine(const QStringList& arguments, const CommandContext& context) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (const CommandRow* row = rowNamed(a))
            return runRow(*row, arguments, i + 1, context);
        // Qt's own options (-platform, -style …) are for the window, which reads them; they
        // are not ours to refuse, and may come before a command too.
        if (a.startsWith(u'-') && a.size() > 1) {
            // -style=fusion, --style=fusion and -style fusion all reduce to the name style; only
            // the last form consumes the following word.
            QStringView name = QStringView(a).sliced(a.startsWith(u"--"_s) ? 2 : 1);
            const qsizetype equals = name.indexOf(u'=');
            if (equals >= 0)
                name = name.first(equals);
            if (const auto takesValue = qtOptionTakesValue(name)) {
                if (*takesValue && equals < 0)
                    ++i;
                continue;
            }
            // Any other dash word before a command is refused, and so, below, is any plain word.
            return refuse(context, u"不明なオプション: "_s + a);
        }
        return refuse(context, u"使えない言葉です: "_s + a);
    }
    return std::nullopt;
}

// Counts the columns a terminal gives the text. Code points in the ranges below and everything
// from U+20000 up count two, all others one. toUcs4 joins surrogate pairs first, so such a
// character counts once. For 日記abc this gives 2+2+1+1+1 = 7.
int TextColumns(QStringView text) {
    int columns = 0;
    for (const char32_t c : text.toUcs4()) {
        const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
                          (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
                          (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                          (c >= 0xFFE0 && c <= 0xFFE6) || c >= 0x20000;
        columns += wide ? 2 : 1;
    }
    return columns;
}

// Splits text into lines of at most width columns. The first line uses the full width; later ones
// start with indent spaces and hold width minus indent. A unit wider than that is left to
// overflow. With width 10, indent 2 and eight two-column kanji, the sixth kanji brings the line to
// 12, so the first five make a line and the other three follow after two spaces. Empty text gives
// one empty line.
QStringList WrapText(QStringView text, int width, int indent) {
    // What may not start a line, and what may not end one.
    static const QString closing =
        u"、。，．・：；？！ー」』）〕］｝〉》】〙〗ゝゞ々ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ…‥’”),.:;!?]}"_s;
    static const QString opening = u"「『（〔［｛〈《【〘〖‘“([{"_s;
    // Units: a run of Latin letters and signs, one space, or one other character.
    QStringList units;
    // A high surrogate takes its low half with it, so a pair is never split. A Latin run keeps a
    // word such as --page-per-day whole.
    for (qsizetype i = 0; i < text.size();) {
        qsizetype j = i + 1;
        if (text[i].unicode() < 0x80 && text[i] != u' ')
            while (j < text.size() && text[j].unicode() < 0x80 && text[j] != u' ')
                ++j;
        else if (text[i].isHighSurrogate() && j < text.size())
            ++j;
        units.append(text.sliced(i, j - i).toString());
        i = j;
    }
    const auto latin = [](const QString& u) { return u[0].unicode() < 0x80; };
    // A break is allowed after a space or next to a non-Latin unit, but never just before a space,
    // before a closing mark or after an opening one. Closing marks are matched by a unit's first
    // character, opening ones by the last character of the unit before.
    const auto canBreak = [&](const QString& before, const QString& after) {
        if (after == u" "_s || closing.contains(after[0]) || opening.contains(before.back()))
            return false;
        return before == u" "_s || !latin(before) || !latin(after);
    };
    QStringList lines;
    QStringList line;
    int columns = 0;
    // Ends a line after the first upTo units. Spaces at its end are dropped, spaces that would
    // start the next line are dropped too, and the columns are recomputed for what is carried
    // over.
    const auto endLine = [&](qsizetype upTo) {
        QStringList done = line.first(upTo);
        while (!done.isEmpty() && done.back() == u" "_s)
            done.removeLast();
        // Only lines after the first get the indent.
        lines.append(QString(lines.isEmpty() ? 0 : indent, u' ') + done.join(QString()));
        line = line.sliced(upTo);
        while (!line.isEmpty() && line.front() == u" "_s)
            line.removeFirst();
        columns = TextColumns(line.join(QString()));
    };
    for (const QString& unit : std::as_const(units)) {
        // Spaces at the start of a line, including the text's own leading spaces, are dropped.
        if (line.isEmpty() && unit == u" "_s)
            continue;
        line.append(unit);
        columns += TextColumns(unit);
        // May end several lines in turn, since the carried-over remainder can still be too wide
        // for the indented width.
        while (columns > width - (lines.isEmpty() ? 0 : indent)) {
            qsizetype at = line.size() - 1;
            // Scans back for the rightmost place a break is allowed, so each line is filled as far
            // as it can be.
            while (at > 0 && !canBreak(line[at - 1], line[at]))
                --at;
            if (at == 0)
                break; // one word wider than the line: it overflows
            endLine(at);
        }
    }
    if (!line.isEmpty() || lines.isEmpty())
        endLine(line.size());
    return lines;
}

// Lays out the title and the window's usage, then for each row its usage line, help, options and
// exit codes. block wraps a text to the width left after indent and indents every line. hanging
// adds to the lines after the first, so a long usage continues at column 4 and an option's help at
// column 10.
QString CommandLineHelp(int width) {
    QString help = u"Zeruriru4 — 日記を書いて、そのまま公開できるホームページにする。\n\n"_s;
    const auto block = [&](const QString& text, int indent, int hanging) {
        for (const QString& line : WrapText(text, width - indent, hanging))
            help += QString(indent, u' ') + line + u'\n';
    };
    help += u"zeruriru4 [Qt の指定…]\n"_s;
    block(u"日記の画面を開きます。-platform などの Qt の指定はそのまま画面に渡します。"
          "コマンドは一度に一つだけ使えます。コマンドが受け付けない言葉があれば、その言葉を"
          "示して 2 で終わります。"_s,
          4, 0);
    for (const CommandRow& row : CommandRows()) {
        // Aliases follow the long name, as in --version, -v. Options are only hinted at on this
        // line and are listed in full below.
        QString usage = u"zeruriru4 --"_s + row.name;
        for (const QString& alias : row.aliases)
            usage += u", "_s + alias;
        if (!row.wordsName.isEmpty())
            usage += u' ' + row.wordsName;
        if (!row.options.isEmpty())
            usage += u" [指定…]"_s;
        help += u'\n';
        block(usage, 0, 4);
        block(row.help, 4, 0);
        for (const CommandOption& option : row.options) {
            const QString spelled =
                u"--"_s + option.name + (option.value.isEmpty() ? QString() : u' ' + option.value);
            block(spelled + u"  "_s + option.help, 6, 4);
        }
        block(u"終了コード: "_s + row.exitCodes, 4, 2);
    }
    return help;
}

// The option parser against a model of its rules, on argument words made of the
// input's NUL-separated pieces.

#include "front_end/front_end.h"
#include "fuzz/console.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// What one run leaves behind: the four settings, the returned status and the console text.
struct Outcome {
    std::string fic;
    std::string foc;
    std::int32_t sl;
    std::int32_t typl;
    int status;
    std::string printed;
};

// An option starts with a minus that no digit follows: "-sl" and a lone "-" are options, while
// "-5" is a value, so that negative numbers can be given.
bool model_option_word(const std::string& word)
{
    return !word.empty() && word[0] == '-' && !(word.size() > 1 && word[1] >= '0' && word[1] <= '9');
}

// strtol brings its own reading of signs, white space and overflow.
std::int32_t model_number(const std::string& text)
{
    // Text with no leading number gives 0, and "12abc" gives 12. Where long is wider than 32 bits,
    // the limits below bring 3000000000 down to 2147483647.
    long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

// One option with its value word; false when it refused a name.
bool model_option(Outcome& o, const std::string& option, const std::string& value)
{
    if (option == "-fic" || option == "-foc") {
        // A name that is too long leaves the earlier one in place.
        if (value.size() <= 127) {
            (option == "-fic" ? o.fic : o.foc) = value;
            return true;
        }
        o.printed += "Chyba: jmeno souboru je delsi nez 127 znaku >" + value + "<\n";
        o.status = -1;
        return false;
    }
    if (option == "-sl" || option == "-typl") {
        std::int32_t number = model_number(value);
        (option == "-sl" ? o.sl : o.typl) = number;
        // A result of 0 is accepted only from the exact word "0": "00" and "abc" are refused,
        // though the field has already become 0.
        bool ok = number != 0 || value == "0";
        if (!ok)
            o.printed += "Chyba: nespravny typ argumentu >" + value + "<, ocekavan typ long\n";
        // A good number also clears an earlier error: "-sl x -sl 3" ends with status 0. A good
        // file name leaves the status alone.
        o.status = ok ? 0 : -1;
    }
    // An unknown option is passed over with its value, silently.
    return true;
}

// Starts at the second word, as the first is the program's name. A stray value is skipped alone,
// and an option with a value uses up both words. An option at the end or before another option is
// an error that uses up only itself, so the next option is still read.
Outcome model(const std::vector<std::string>& words, const Settings& start)
{
    Outcome o = {start.fic, start.foc, start.sl, start.typl, 0, ""};
    bool name_refused = false;
    std::size_t i = 1;
    while (i < words.size()) {
        if (!model_option_word(words[i])) {
            ++i;
        } else if (i + 1 == words.size() || model_option_word(words[i + 1])) {
            o.printed += "Chyba: navesti nema argument\n";
            o.status = -1;
            ++i;
        } else {
            if (!model_option(o, words[i], words[i + 1]))
                name_refused = true;
            i += 2;
        }
    }
    // A refused name outlasts the good numbers after it, which would otherwise have set the status
    // back to 0.
    if (name_refused)
        o.status = -1;
    return o;
}

// A field is a text only when its terminator lies inside it.
std::string field_text(const char* field, std::size_t capacity)
{
    // The search stops at the field's capacity, so a missing terminator is reported before the
    // field is read as a C string.
    if (std::memchr(field, '\0', capacity) == nullptr)
        fail("a name field holds no terminator", std::string(field, capacity));
    return field;
}

std::string shown(const std::vector<std::string>& words)
{
    std::string text;
    for (const std::string& w : words)
        text += "[" + w + "] ";
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    start_console_capture();
    std::vector<std::string> words = {"quirven"};
    const char* bytes = reinterpret_cast<const char*>(data);
    // Running while at equals size gives an empty last word to an input that is empty or ends in
    // NUL: "-sl" and a NUL make the words "-sl" and "".
    for (std::size_t at = 0; at <= size;) {
        const void* nul = std::memchr(bytes + at, '\0', size - at);
        std::size_t end =
            nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - bytes) : size;
        words.emplace_back(bytes + at, end - at);
        at = end + 1;
    }

    // Each word in a block of its own size, so that reading past its terminator is
    // caught; the settings too, so that writing past them is.
    std::vector<std::unique_ptr<char[]>> storage;
    std::vector<const char*> argv;
    for (const std::string& w : words) {
        storage.emplace_back(new char[w.size() + 1]);
        std::memcpy(storage.back().get(), w.c_str(), w.size() + 1);
        argv.push_back(storage.back().get());
    }
    argv.push_back(nullptr);
    auto settings = std::make_unique<Settings>(Settings{"in.zeb", "out.txt", 2, Double});
    // The model must run before read_options, which changes these same settings.
    const Outcome expected = model(words, *settings);

    // Drops whatever was printed before, so that the next call returns the output of read_options
    // alone.
    take_console_output();
    int status = read_options(static_cast<int>(words.size()), argv.data(), *settings);
    std::string printed = take_console_output();

    std::string fic = field_text(settings->fic, sizeof settings->fic);
    std::string foc = field_text(settings->foc, sizeof settings->foc);
    if (status != expected.status || fic != expected.fic || foc != expected.foc ||
        settings->sl != expected.sl || settings->typl != expected.typl || printed != expected.printed)
        fail("read_options differs from the model",
             shown(words) + "\nstatus " + std::to_string(status) + " fic [" + fic + "] foc [" + foc +
                 "] sl " + std::to_string(settings->sl) + " typl " + std::to_string(settings->typl) + "\n" +
                 printed + "--- expected: status " + std::to_string(expected.status) + " fic [" +
                 expected.fic + "] foc [" + expected.foc + "] sl " + std::to_string(expected.sl) + " typl " +
                 std::to_string(expected.typl) + "\n" + expected.printed);
    return 0;
}

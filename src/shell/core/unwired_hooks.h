#pragma once
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>

// The default of a hook through which a lower library reaches a higher one. Start-up installs
// every hook, so in the program this line means a wiring fault; a library used on its own (a
// test, a tool) logs what the missing neighbour would have done.
void UnwiredHook(const QString &what);

// The file and line of a call, filled in at the caller as a default argument. Not
// std::source_location: clang 14 cannot compile libstdc++ 12's, and the fuzz builds use it.
struct SourcePlace
{
    const char *file;
    unsigned line;

    static constexpr SourcePlace Here(const char *file = __builtin_FILE(), unsigned line = __builtin_LINE())
    {
        return {file, line};
    }
};

// A mark carried by a hook's default: while any copy of the default lives (in its hook, or in
// a hook it was copied to), StandingHookDefaults() names the place it was made. A test of the
// started program reads that list to prove start-up replaced every default.
class HookDefaultMark
{
public:
    explicit HookDefaultMark(SourcePlace where);

private:
    std::shared_ptr<const int> m_alive;
};

// "file:line" of every marked default still held somewhere, sorted.
QStringList StandingHookDefaults();

// Wraps a hook's default (usually a lambda that calls UnwiredHook) so that it carries a mark:
//   Services.Hook = UnwiredDefault([](long id) { UnwiredHook(...); });
template <typename F>
auto UnwiredDefault(F f, SourcePlace where = SourcePlace::Here())
{
    return [f = std::move(f), mark = HookDefaultMark(where)](auto &&...args) -> decltype(auto) {
        return f(std::forward<decltype(args)>(args)...);
    };
}

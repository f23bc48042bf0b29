/*
 * Holds the fixed texts, each a { Russian, English } pair picked by the user's language, that
 * tarn2ctl's library commands and download --all print. The caller fills %1 and %2. Texts that end
 * in ": " have a name or the refused value written after them.
 */
#pragma once
// Texts of tarn2ctl's library commands and of download --all, { Russian, English }.
#include "i18n/Messages.h"

namespace tarn2::msg {
// download --all: after the line of each meter that failed.
inline constexpr TTextPair MetersFailed{u"Не считано приборов: %1 из %2", u"Meters not downloaded: %1 of %2"};
// This text and the next three each refuse one option given with --all, and each says why the two
// do not go together.
inline constexpr TTextPair AllWithOutput{
    u"--all записывает загрузки только в библиотеку результатов; -o ФАЙЛ - для одного прибора (--port)",
    u"--all keeps the downloads in the results library only; -o FILE is for one meter (--port)"};
inline constexpr TTextPair AllWithPort{u"--all считывает все подключенные приборы; --port с ним не нужен",
                                       u"--all downloads every plugged meter; --port does not go with it"};
inline constexpr TTextPair AllWithoutLibrary{
    u"--all без библиотеки ничего не сохранил бы: --no-library с ним не используется",
    u"--all without the library would keep nothing: --no-library does not go with it"};
inline constexpr TTextPair AllWithFileOptions{u"--merge и --keep-partial относятся к файлу, а --all его не пишет",
                                              u"--merge and --keep-partial are for a file, which --all does not write"};

// library import: after the files it refused, each named with its reason.
inline constexpr TTextPair FilesNotImported{u"Не загружено файлов: %1 из %2", u"Files not imported: %1 of %2"};

// library site and library point.
inline constexpr TTextPair SiteUnknown{u"в библиотеке нет объекта %1; его создает tarn2ctl library site --site %1",
                                       u"the library holds no site %1; tarn2ctl library site --site %1 makes it"};
// The two adjacent Russian literals join into one string. The examples show that either bound may
// be left out. The text entered follows the closing ": ".
inline constexpr TTextPair GoalBad{
    u"--goal ожидает МИН..МАКС (например 8..12, ..18 или 6..), дробная часть через "
    u"точку: ",
    u"--goal expects MIN..MAX (such as 8..12, ..18 or 6..), a point before decimals: "};
inline constexpr TTextPair GoalOrNoGoal{u"--goal и --no-goal исключают друг друга",
                                        u"--goal and --no-goal exclude each other"};
// Both texts end in ": " so that the saved name can follow.
inline constexpr TTextPair SiteSaved{u"Объект сохранен: ", u"Site saved: "};
inline constexpr TTextPair PointSaved{u"Точка сохранена: ", u"Point saved: "};
inline constexpr TTextPair PointGoalNone{u"цель материала", u"the material's goal"};
}  // namespace tarn2::msg

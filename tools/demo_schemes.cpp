// The sample diagrams. Each is laid out for the editor's first screen at
// its starting scale (39 columns by 28 rows on a 640 x 480 screen): voltage
// levels from top to bottom, lines and buses first, the apparatus on the
// grid points of its connection, names beside it, and a characteristics
// card on every main item of equipment.
#include "demo_schemes.h"

#include <cstdio>

#include "demo_builder.h"
#include "platform/cp866_literal.h"

namespace {

// An outgoing feeder of a 10 kV switchgear section: from the bus down
// through the withdrawable breaker and the current transformer to the line,
// and the line's name below, written upwards from `nameRow`.
void feeder10(int column, int busRow, int nameRow, const char* name) {
    line(KV10, column, busRow, column, busRow + 4);
    element(CART, DOWN, KV10, column, busRow + 2);
    element(CURRENT_TRANSFORMER, DOWN, KV10, column, busRow + 3);
    element(OUTGOING, DOWN, KV10, column, busRow + 4);
    verticalLabel(NAMES, column, nameRow, name);
}

// The voltage transformer of a bus section: withdrawable cart, fuses, the
// three-winding transformer and its earthed neutral.
void voltageTransformer10(int column, int busRow, const char* name) {
    line(KV10, column, busRow, column, busRow + 5);
    element(CART, DOWN, KV10, column, busRow + 2);
    element(FUSE, DOWN, KV10, column, busRow + 3);
    element(VOLTAGE_TRANSFORMER, DOWN, KV10, column, busRow + 5);
    line(EARTH, column, busRow + 5, column, busRow + 7);
    element(GROUND, DOWN, EARTH, column, busRow + 7);
    label(NAMES, column + 1, busRow + 5, name);
}

void drawSevernaya() {
    beginScheme();
    // 110 kV: two lines, each through its line disconnector, breaker and
    // disconnector to the bridge, then through the transformer's own
    // disconnector to the transformer; the bridge's breaker is normally open.
    const int bays[2] = {10, 29};
    const char* lines110[2] = {"ВЛ-110 Л-115"_cp, "ВЛ-110 Л-116"_cp};
    for (int i = 0; i < 2; ++i) {
        const int c = bays[i];
        const int side = i == 0 ? 1 : -1;  // the earthing knives face away from the middle
        line(KV110, c, 2, c, 11);
        element(OUTGOING, UP, KV110, c, 2);
        label(NAMES, i == 0 ? c + 1 : c - 8, 2, lines110[i]);
        element(DISCONNECTOR, DOWN, KV110, c, 3);
        line(KV110, c, 4, c + 2 * side, 4);
        element(NODE, ACROSS, KV110, c, 4);
        element(KNIFE, i == 0 ? ACROSS : BACK, EARTH, c + side, 4);
        element(GROUND, i == 0 ? ACROSS : BACK, EARTH, c + 2 * side, 4);
        element(BREAKER, DOWN, KV110, c, 5);
        element(CURRENT_TRANSFORMER, DOWN, KV110, c, 6);
        element(DISCONNECTOR, DOWN, KV110, c, 7);
        element(NODE, ACROSS, KV110, c, 8);
        element(DISCONNECTOR, DOWN, KV110, c, 9);
        element(WINDING_STAR, DOWN, KV110, c, 11);
        element(WINDING_DELTA, DOWN, KV10, c, 12);
        line(KV10, c, 12, c, 15);
        element(CURRENT_TRANSFORMER, DOWN, KV10, c, 13);
        element(CART, DOWN, KV10, c, 14);
    }
    line(KV110, 10, 8, 29, 8);
    element(DISCONNECTOR, ACROSS, KV110, 15, 8);
    element(BREAKER_OPEN, ACROSS, KV110, 19, 8);
    element(DISCONNECTOR, ACROSS, KV110, 24, 8);
    label(NAMES, 17, 7, "СВ-110"_cp);
    label(NAMES, 12, 11, "Т1 ТДН-16000"_cp);
    label(NAMES, 12, 12, "110/10 кВ"_cp);
    label(NAMES, 22, 11, "Т2 ТДН-16000"_cp);
    label(NAMES, 24, 12, "110/10 кВ"_cp);

    // 10 kV: two sections joined by the sectional breaker, normally open
    // (the automatic transfer closes it), and the sectional disconnector.
    const int busRow = 15;
    bus(KV10, 2, busRow, 18, busRow);
    bus(KV10, 21, busRow, 38, busRow);
    line(KV10, 18, busRow, 21, busRow);
    element(CART_OPEN, ACROSS, KV10, 19, busRow);
    element(DISCONNECTOR, ACROSS, KV10, 20, busRow);
    label(NAMES, 2, busRow - 1, "I с.ш. 10 кВ"_cp);
    label(NAMES, 31, busRow - 1, "II с.ш. 10 кВ"_cp);
    label(NAMES, 18, busRow - 1, "СВ-10"_cp);

    const char* names[12] = {"Ф-1 Птичник"_cp,    "Ф-3 Посёлок"_cp,   "Ф-5 Водозабор"_cp,
                             "Ф-7 РП-3"_cp,       "Ф-9 Школа"_cp,     "Ф-11 Резерв"_cp,
                             "Ф-2 Мастерские"_cp, "Ф-4 РП-3"_cp,      "Ф-6 Заречье"_cp,
                             "Ф-8 Котельная"_cp,  "Ф-10 Больница"_cp, "Ф-12 Резерв"_cp};
    const int columns[12] = {3, 5, 7, 9, 11, 13, 24, 26, 28, 31, 33, 35};
    for (int i = 0; i < 12; ++i) feeder10(columns[i], busRow, 28, names[i]);
    voltageTransformer10(15, busRow, "ТН-1"_cp);
    voltageTransformer10(37, busRow, "ТН-2"_cp);

    for (int i = 0; i < 2; ++i) {
        const int c = bays[i];
        card(c, 11,
             {i == 0 ? "Трансформатор Т1"_cp : "Трансформатор Т2"_cp, "Тип ТДН-16000/110"_cp,
              "Sном 16000 кВА"_cp, "Uвн 115 кВ"_cp, "Uнн 11 кВ"_cp, "Uк 10,5 %"_cp,
              "Схема Yн/Д-11"_cp, "РПН +-9х1,78 %"_cp,
              i == 0 ? "Год выпуска 1984"_cp : "Год выпуска 1987"_cp,
              i == 0 ? "Зав. N 41237"_cp : "Зав. N 52810"_cp, "Масло ГК"_cp});
        card(c, 5,
             {i == 0 ? "Выключатель В-115"_cp : "Выключатель В-116"_cp, "Тип ВМТ-110Б-20/1000"_cp,
              "Uном 110 кВ"_cp, "Iном 1000 А"_cp, "Iоткл 20 кА"_cp, "Привод ППрК-1800С"_cp,
              i == 0 ? "Год выпуска 1983"_cp : "Год выпуска 1986"_cp});
        card(c, 3,
             {"Разъединитель ЛР"_cp, "Тип РНДЗ-1б-110/1000"_cp, "Uном 110 кВ"_cp, "Iном 1000 А"_cp,
              "Привод ПР-180"_cp, "Год выпуска 1983"_cp});
        card(c, 6,
             {"Трансформатор тока"_cp, "Тип ТФЗМ-110Б"_cp, "Kтт 300/5"_cp, "Класс 0,5/10Р"_cp,
              "Год выпуска 1983"_cp});
        card(c, 14,
             {i == 0 ? "Ввод 10 кВ Т1"_cp : "Ввод 10 кВ Т2"_cp, "Тип ВВ/TEL-10-20"_cp,
              "Uном 10 кВ"_cp, "Iном 1000 А"_cp, "Iоткл 20 кА"_cp,
              i == 0 ? "Ячейка N 4"_cp : "Ячейка N 17"_cp, "Год выпуска 2009"_cp});
    }
    card(19, 8,
         {"Выключатель СВ-110"_cp, "Тип ВМТ-110Б-20/1000"_cp, "Uном 110 кВ"_cp, "Iном 1000 А"_cp,
          "Норм. отключен"_cp, "Год выпуска 1986"_cp});
    card(19, busRow,
         {"Секционный выкл."_cp, "Тип ВВ/TEL-10-20"_cp, "Uном 10 кВ"_cp, "Iном 1000 А"_cp,
          "Норм. отключен"_cp, "АВР СВ-10 в работе"_cp, "Год выпуска 2009"_cp});
    card(15, busRow + 5,
         {"ТН-1 10 кВ"_cp, "Тип НАМИ-10"_cp, "10000/100 В"_cp, "Класс 0,5"_cp,
          "Год выпуска 2009"_cp});
    card(37, busRow + 5,
         {"ТН-2 10 кВ"_cp, "Тип НАМИ-10"_cp, "10000/100 В"_cp, "Класс 0,5"_cp,
          "Год выпуска 2009"_cp});
    card(3, busRow + 2,
         {"Фидер 1 Птичник"_cp, "Тип ВВ/TEL-10-20"_cp, "Iном 630 А"_cp, "ТТ 200/5"_cp,
          "ВЛ АС-70 6,2 км"_cp, "Год выпуска 2009"_cp});
}

// A 35/10 kV substation: two 35 kV lines on a bus of two sections joined
// by a sectional disconnector, two transformers, 10 kV in two sections.
void drawOzernaya() {
    beginScheme();
    const int bus35 = 6;
    const int lineBays[2] = {6, 33};
    const char* lines35[2] = {"ВЛ-35 Л-31"_cp, "ВЛ-35 Л-32"_cp};
    for (int i = 0; i < 2; ++i) {
        const int c = lineBays[i];
        line(KV35, c, 2, c, bus35);
        element(OUTGOING, UP, KV35, c, 2);
        label(NAMES, i == 0 ? c + 1 : c - 10, 2, lines35[i]);
        element(DISCONNECTOR, DOWN, KV35, c, 3);
        element(BREAKER, DOWN, KV35, c, 4);
        element(DISCONNECTOR, DOWN, KV35, c, 5);
        card(c, 4,
             {i == 0 ? "Выключатель В-31"_cp : "Выключатель В-32"_cp, "Тип С-35М-630-10"_cp,
              "Uном 35 кВ"_cp, "Iном 630 А"_cp, "Iоткл 10 кА"_cp, "Привод ШПЭ-12"_cp,
              i == 0 ? "Год выпуска 1979"_cp : "Год выпуска 1982"_cp});
    }
    bus(KV35, 3, bus35, 18, bus35);
    bus(KV35, 20, bus35, 36, bus35);
    line(KV35, 18, bus35, 20, bus35);
    element(DISCONNECTOR, ACROSS, KV35, 19, bus35);
    label(NAMES, 2, bus35 + 1, "I с.ш. 35 кВ"_cp);
    label(NAMES, 28, bus35 + 1, "II с.ш. 35 кВ"_cp);
    label(NAMES, 17, bus35 - 1, "СР-35"_cp);
    // The voltage transformers of 35 kV stand above the bus.
    const int tv35[2] = {14, 24};
    for (int i = 0; i < 2; ++i) {
        const int c = tv35[i];
        line(KV35, c, 3, c, bus35);
        element(DISCONNECTOR, DOWN, KV35, c, 5);
        element(FUSE, DOWN, KV35, c, 4);
        element(VOLTAGE_TRANSFORMER, DOWN, KV35, c, 3);
        label(NAMES, c + 1, 3, i == 0 ? "ТН-35 1"_cp : "ТН-35 2"_cp);
        card(c, 3,
             {i == 0 ? "ТН-35 I с.ш."_cp : "ТН-35 II с.ш."_cp, "Тип ЗНОМ-35"_cp, "35000/100 В"_cp,
              "Пред. ПКН-35"_cp, "Год выпуска 1979"_cp});
    }

    const int bays[2] = {10, 28};
    const int bus10 = 16;
    for (int i = 0; i < 2; ++i) {
        const int c = bays[i];
        line(KV35, c, bus35, c, 11);
        element(DISCONNECTOR, DOWN, KV35, c, 7);
        element(BREAKER, DOWN, KV35, c, 8);
        element(CURRENT_TRANSFORMER, DOWN, KV35, c, 9);
        element(WINDING_STAR, DOWN, KV35, c, 11);
        element(WINDING_DELTA, DOWN, KV10, c, 12);
        line(KV10, c, 12, c, bus10);
        element(CURRENT_TRANSFORMER, DOWN, KV10, c, 13);
        element(CART, DOWN, KV10, c, 14);
        label(NAMES, c + 2, 11, i == 0 ? "Т1 ТМН-4000"_cp : "Т2 ТМН-4000"_cp);
        label(NAMES, c + 2, 12, "35/10 кВ"_cp);
        card(c, 11,
             {i == 0 ? "Трансформатор Т1"_cp : "Трансформатор Т2"_cp, "Тип ТМН-4000/35"_cp,
              "Sном 4000 кВА"_cp, "Uвн 35 кВ"_cp, "Uнн 11 кВ"_cp, "Uк 7,5 %"_cp, "Схема Y/Д-11"_cp,
              "РПН +-6х1,5 %"_cp, i == 0 ? "Год выпуска 1978"_cp : "Год выпуска 1991"_cp,
              i == 0 ? "Зав. N 10544"_cp : "Зав. N 70312"_cp});
        card(c, 8,
             {i == 0 ? "Выключатель ВТ1-35"_cp : "Выключатель ВТ2-35"_cp, "Тип С-35М-630-10"_cp,
              "Uном 35 кВ"_cp, "Iном 630 А"_cp, "Iоткл 10 кА"_cp,
              i == 0 ? "Год выпуска 1978"_cp : "Год выпуска 1991"_cp});
        card(c, 14,
             {i == 0 ? "Ввод 10 кВ Т1"_cp : "Ввод 10 кВ Т2"_cp, "Тип ВМП-10К"_cp, "Uном 10 кВ"_cp,
              "Iном 1000 А"_cp, "Iоткл 20 кА"_cp, "Привод ПЭВ-11"_cp, "Год выпуска 1978"_cp});
    }
    bus(KV10, 3, bus10, 17, bus10);
    bus(KV10, 21, bus10, 36, bus10);
    line(KV10, 17, bus10, 21, bus10);
    element(CART_OPEN, ACROSS, KV10, 18, bus10);
    element(DISCONNECTOR, ACROSS, KV10, 20, bus10);
    label(NAMES, 2, bus10 - 1, "I с.ш. 10 кВ"_cp);
    label(NAMES, 29, bus10 - 1, "II с.ш. 10 кВ"_cp);
    label(NAMES, 17, bus10 + 2, "СВ-10"_cp);
    card(18, bus10,
         {"Секционный выкл."_cp, "Тип ВМП-10К"_cp, "Uном 10 кВ"_cp, "Iном 1000 А"_cp,
          "Норм. отключен"_cp, "АВР СВ-10 в работе"_cp, "Год выпуска 1978"_cp});

    const char* names[10] = {"Ф-1 Ферма"_cp,   "Ф-3 Село"_cp,    "Ф-5 Лесхоз"_cp, "Ф-7 Насосная"_cp,
                             "Ф-9 Резерв"_cp,  "Ф-2 Турбаза"_cp, "Ф-4 Карьер"_cp, "Ф-6 Посёлок"_cp,
                             "Ф-8 Пекарня"_cp, "Ф-10 Резерв"_cp};
    const int columns[10] = {4, 6, 8, 12, 14, 24, 26, 30, 32, 34};
    for (int i = 0; i < 10; ++i) feeder10(columns[i], bus10, 28, names[i]);
    voltageTransformer10(16, bus10, "ТН-1"_cp);
    voltageTransformer10(22, bus10, "ТН-2"_cp);
    card(4, bus10 + 2,
         {"Фидер 1 Ферма"_cp, "Тип ВМП-10"_cp, "Iном 630 А"_cp, "ТТ 150/5"_cp, "ВЛ АС-50 8,4 км"_cp,
          "Год выпуска 1978"_cp});
    card(26, bus10 + 2,
         {"Фидер 4 Карьер"_cp, "Тип ВВ/TEL-10-20"_cp, "Iном 630 А"_cp, "ТТ 300/5"_cp,
          "КЛ ААБл 3х120"_cp, "1,2 км"_cp, "Год выпуска 2012"_cp});
}

// A transformer substation 10/0.4 kV on a 10 kV cable loop: two load
// switches on the 10 kV bus, the transformer behind a load switch and fuses,
// its earthed neutral, and the 0.4 kV lines behind switch-fuses.
void drawTp214() {
    beginScheme();
    const int bus10 = 6;
    const int inputs[2] = {6, 18};
    const char* from[2] = {"от РП-3 яч.5"_cp, "к ТП-215"_cp};
    for (int i = 0; i < 2; ++i) {
        const int c = inputs[i];
        line(KV10, c, 2, c, bus10);
        element(OUTGOING, UP, KV10, c, 2);
        label(NAMES, c + 1, 2, from[i]);
        element(KNIFE, DOWN, KV10, c, 4);
        label(NAMES, c + 1, 4, i == 0 ? "ВН-1"_cp : "ВН-2"_cp);
        card(c, 4,
             {i == 0 ? "Выкл. нагрузки ВН-1"_cp : "Выкл. нагрузки ВН-2"_cp, "Тип ВНА-10/630"_cp,
              "Uном 10 кВ"_cp, "Iном 630 А"_cp, "Привод ПР-17"_cp, "Год выпуска 1996"_cp});
    }
    bus(KV10, 4, bus10, 22, bus10);
    label(NAMES, 23, bus10, "10 кВ"_cp);

    const int c = 12;
    line(KV10, c, bus10, c, 11);
    element(KNIFE, DOWN, KV10, c, 8);
    element(FUSE, DOWN, KV10, c, 9);
    element(WINDING_STAR, DOWN, KV10, c, 11);
    element(WINDING_STAR, DOWN, KV04, c, 12);
    label(NAMES, c + 1, 8, "ВН-3"_cp);
    label(NAMES, c + 1, 9, "ПКТ-10 40А"_cp);
    label(NAMES, c + 3, 11, "Т1 ТМГ-400"_cp);
    label(NAMES, c + 3, 12, "10/0,4 кВ"_cp);
    card(c, 11,
         {"Трансформатор Т1"_cp, "Тип ТМГ-400/10"_cp, "Sном 400 кВА"_cp, "Uвн 10 кВ"_cp,
          "Uнн 0,4 кВ"_cp, "Uк 4,5 %"_cp, "Схема Y/Yн-0"_cp, "ПБВ +-2х2,5 %"_cp,
          "Год выпуска 2004"_cp, "Зав. N 1189"_cp});
    card(c, 9,
         {"Предохранители 10 кВ"_cp, "Тип ПКТ101-10-40"_cp, "Iвст 40 А"_cp, "Год выпуска 2004"_cp});
    // The neutral of the 0.4 kV winding is earthed.
    line(EARTH, c, 12, c - 3, 12);
    element(GROUND, BACK, EARTH, c - 3, 12);

    const int bus04 = 16;
    line(KV04, c, 12, c, bus04);
    element(CURRENT_TRANSFORMER, DOWN, KV04, c, 13);
    element(BREAKER, DOWN, KV04, c, 14);
    card(c, 14,
         {"Вводной автомат"_cp, "Тип ВА55-43"_cp, "Uном 0,4 кВ"_cp, "Iном 630 А"_cp,
          "Год выпуска 2004"_cp});
    bus(KV04, 2, bus04, 37, bus04);
    label(NAMES, 2, bus04 - 1, "0,4 кВ"_cp);

    const char* names[10] = {"Ул. Садовая"_cp, "Ул. Лесная"_cp, "Ул. Мира"_cp,  "Ул. Полевая"_cp,
                             "Школа"_cp,       "Магазин"_cp,    "Котельная"_cp, "Освещение"_cp,
                             "Мастерская"_cp,  "Резерв"_cp};
    const int columns[10] = {3, 6, 9, 15, 18, 21, 24, 27, 30, 33};
    for (int i = 0; i < 10; ++i) {
        const int f = columns[i];
        line(KV04, f, bus04, f, bus04 + 5);
        element(DISCONNECTOR, DOWN, KV04, f, bus04 + 2);
        element(FUSE, DOWN, KV04, f, bus04 + 3);
        element(OUTGOING, DOWN, KV04, f, bus04 + 5);
        char number[8];
        std::snprintf(number, sizeof number, "%d", i + 1);
        label(NAMES, f + 1, bus04 + 2, number);
        verticalLabel(NAMES, f, 28, names[i]);
    }
    card(3, bus04 + 3,
         {"Линия 1 Ул. Садовая"_cp, "Рубильник РПС-2"_cp, "Пред. ПН2-250 200 А"_cp,
          "СИП-2 3х70+1х95"_cp, "Длина 0,62 км"_cp, "Год 2004"_cp});
    card(18, bus04 + 3,
         {"Линия 5 Школа"_cp, "Рубильник РПС-2"_cp, "Пред. ПН2-250 160 А"_cp,
          "Кабель АВБбШв 4х95"_cp, "Длина 0,18 км"_cp, "Год 2004"_cp});
}

// A 110/10 kV substation on a tap of a 110 kV line, without a 110 kV
// breaker: disconnector, separator and short-circuiter, one transformer with
// its neutral earthed through a knife, one 10 kV section with the
// transformer of the station's own needs.
void drawZarechnaya() {
    beginScheme();
    const int tap = 20;
    line(KV110, 2, 3, 38, 3);
    element(OUTGOING, BACK, KV110, 2, 3);
    element(OUTGOING, ACROSS, KV110, 38, 3);
    label(NAMES, 3, 2, "к ПС Северная"_cp);
    label(NAMES, 31, 2, "к ПС Южная"_cp);
    label(NAMES, 22, 2, "ВЛ-110 Л-117"_cp);
    element(NODE, ACROSS, KV110, tap, 3);
    line(KV110, tap, 3, tap, 9);
    element(DISCONNECTOR, DOWN, KV110, tap, 4);
    element(SEPARATOR, DOWN, KV110, tap, 5);
    element(NODE, ACROSS, KV110, tap, 6);
    line(KV110, tap, 6, tap + 3, 6);
    element(SHORTER, ACROSS, KV110, tap + 2, 6);
    element(GROUND, ACROSS, EARTH, tap + 3, 6);
    label(NAMES, tap - 4, 5, "ОД"_cp);
    label(NAMES, tap + 1, 7, "КЗ"_cp);
    card(tap, 4,
         {"Разъединитель ЛР"_cp, "Тип РНДЗ-2-110/1000"_cp, "Uном 110 кВ"_cp, "Iном 1000 А"_cp,
          "Год выпуска 1975"_cp});
    card(tap, 5,
         {"Отделитель ОД-110"_cp, "Тип ОД-110М/630"_cp, "Uном 110 кВ"_cp, "Iном 630 А"_cp,
          "Привод ШПО"_cp, "Год выпуска 1975"_cp});
    card(tap + 2, 6,
         {"Короткозамыкатель"_cp, "Тип КЗ-110М"_cp, "Uном 110 кВ"_cp, "Привод ШПК"_cp,
          "Год выпуска 1975"_cp});

    element(WINDING_STAR, DOWN, KV110, tap, 9);
    element(WINDING_DELTA, DOWN, KV10, tap, 10);
    // The neutral of the 110 kV winding, earthed through its knife.
    line(EARTH, tap, 9, tap - 3, 9);
    element(KNIFE, BACK, EARTH, tap - 2, 9);
    element(GROUND, BACK, EARTH, tap - 3, 9);
    label(NAMES, tap - 5, 8, "ЗОН-110"_cp);
    label(NAMES, tap + 2, 9, "Т1 ТДН-10000"_cp);
    label(NAMES, tap + 2, 10, "110/10 кВ"_cp);
    card(tap, 9,
         {"Трансформатор Т1"_cp, "Тип ТДН-10000/110"_cp, "Sном 10000 кВА"_cp, "Uвн 115 кВ"_cp,
          "Uнн 11 кВ"_cp, "Uк 10,5 %"_cp, "Схема Yн/Д-11"_cp, "РПН +-9х1,78 %"_cp,
          "Год выпуска 1975"_cp, "Зав. N 28815"_cp, "Кап. ремонт 1998"_cp});

    const int bus10 = 14;
    line(KV10, tap, 10, tap, bus10);
    element(CURRENT_TRANSFORMER, DOWN, KV10, tap, 11);
    element(CART, DOWN, KV10, tap, 12);
    card(tap, 12,
         {"Ввод 10 кВ Т1"_cp, "Тип ВМП-10К"_cp, "Uном 10 кВ"_cp, "Iном 1000 А"_cp, "Iоткл 20 кА"_cp,
          "Год выпуска 1975"_cp});
    bus(KV10, 3, bus10, 37, bus10);
    label(NAMES, 3, bus10 - 1, "С.ш. 10 кВ"_cp);

    const char* names[8] = {"Ф-1 Заречье"_cp,   "Ф-2 Элеватор"_cp,  "Ф-3 Ферма"_cp,
                            "Ф-4 Заречье-2"_cp, "Ф-5 Лесопилка"_cp, "Ф-6 Водозабор"_cp,
                            "Ф-7 Дачи"_cp,      "Ф-8 Резерв"_cp};
    const int columns[8] = {5, 8, 11, 14, 26, 29, 32, 35};
    for (int i = 0; i < 8; ++i) feeder10(columns[i], bus10, 28, names[i]);
    voltageTransformer10(17, bus10, "ТН"_cp);
    card(8, bus10 + 2,
         {"Фидер 2 Элеватор"_cp, "Тип ВМП-10"_cp, "Iном 630 А"_cp, "ТТ 200/5"_cp,
          "КЛ ААБл 3х95 0,8 км"_cp, "Год выпуска 1975"_cp});
    // The transformer of the station's own needs, behind its fuses.
    const int own = 23;
    line(KV10, own, bus10, own, bus10 + 5);
    element(FUSE, DOWN, KV10, own, bus10 + 2);
    element(WINDING_DELTA, DOWN, KV10, own, bus10 + 4);
    element(WINDING_STAR, DOWN, KV04, own, bus10 + 5);
    line(KV04, own, bus10 + 5, own, bus10 + 7);
    element(OUTGOING, DOWN, KV04, own, bus10 + 7);
    label(NAMES, own - 1, bus10 + 9, "ТСН"_cp);
    card(own, bus10 + 4,
         {"ТСН"_cp, "Тип ТМ-40/10"_cp, "Sном 40 кВА"_cp, "10/0,4 кВ"_cp, "Год выпуска 1975"_cp});
}

// A 10 kV distribution point fed from the two sections of ПС Северная.
void drawRp3() {
    beginScheme();
    const int bus10 = 6;
    const int inputs[2] = {8, 30};
    const char* from[2] = {"от ПС Северная Ф-7"_cp, "от ПС Северная Ф-4"_cp};
    for (int i = 0; i < 2; ++i) {
        const int c = inputs[i];
        line(KV10, c, 2, c, bus10);
        element(OUTGOING, UP, KV10, c, 2);
        label(NAMES, c + 1, 1, from[i]);
        element(CURRENT_TRANSFORMER, DOWN, KV10, c, 3);
        element(CART, DOWN, KV10, c, 4);
        label(NAMES, c + 1, 4, i == 0 ? "Ввод 1"_cp : "Ввод 2"_cp);
        card(c, 4,
             {i == 0 ? "Ввод 1 яч.1"_cp : "Ввод 2 яч.12"_cp, "Тип ВВ/TEL-10-20"_cp, "Uном 10 кВ"_cp,
              "Iном 630 А"_cp, "Iоткл 20 кА"_cp, "ТТ 400/5"_cp, "Год выпуска 2011"_cp});
    }
    bus(KV10, 2, bus10, 18, bus10);
    bus(KV10, 21, bus10, 38, bus10);
    line(KV10, 18, bus10, 21, bus10);
    element(CART_OPEN, ACROSS, KV10, 19, bus10);
    element(DISCONNECTOR, ACROSS, KV10, 20, bus10);
    label(NAMES, 2, bus10 - 1, "I с.ш."_cp);
    label(NAMES, 34, bus10 - 1, "II с.ш."_cp);
    label(NAMES, 17, bus10 - 1, "СВ-10"_cp);
    card(19, bus10,
         {"Секционный выкл."_cp, "Тип ВВ/TEL-10-20"_cp, "Uном 10 кВ"_cp, "Iном 630 А"_cp,
          "Норм. отключен"_cp, "АВР СВ-10 в работе"_cp, "Год выпуска 2011"_cp});

    const char* names[10] = {"яч.3 к ТП-201"_cp,  "яч.4 к ТП-205"_cp,  "яч.5 к ТП-214"_cp,
                             "яч.6 к КТП-52"_cp,  "яч.7 Резерв"_cp,    "яч.14 к ТП-215"_cp,
                             "яч.15 к ТП-117"_cp, "яч.16 к ТП-305"_cp, "яч.17 к ТП-220"_cp,
                             "яч.18 Резерв"_cp};
    const int columns[10] = {3, 5, 10, 12, 14, 23, 25, 27, 32, 34};
    for (int i = 0; i < 10; ++i) feeder10(columns[i], bus10, 20, names[i]);
    voltageTransformer10(16, bus10, "ТН-1"_cp);
    voltageTransformer10(37, bus10, "ТН-2"_cp);
    card(10, bus10 + 2,
         {"Яч.5 к ТП-214"_cp, "Тип ВВ/TEL-10-20"_cp, "Iном 630 А"_cp, "ТТ 100/5"_cp,
          "КЛ АСБ 3х95 1,4 км"_cp, "Год выпуска 2011"_cp});
}

}  // namespace

const DemoStation DEMO_STATIONS[] = {
    {1, "ПС 110/10 Северная"_cp, drawSevernaya},
    {2, "ПС 35/10 Озёрная"_cp, drawOzernaya},
    {3, "ТП-214 10/0,4"_cp, drawTp214},
    {4, "ПС 110/10 Заречная"_cp, drawZarechnaya},
    {5, "РП-3 10 кВ Садовый"_cp, drawRp3},
    {6, "ПС 35/10 Берёзовка"_cp, nullptr},
    {7, "ТП-117 10/0,4 Школа"_cp, nullptr},
    {8, "ПС 35/10 Луговая"_cp, nullptr},
    {9, "КТП-52 10/0,4"_cp, nullptr},
    {10, "ТП-305 10/0,4 Рынок"_cp, nullptr},
};
const int DEMO_STATION_COUNT = sizeof DEMO_STATIONS / sizeof DEMO_STATIONS[0];

// The sample diagrams. Each is laid out for the editor's first screen at
// its starting scale (39 columns by 28 rows on a 640 x 480 screen): voltage
// levels from top to bottom, lines and buses first, the apparatus on the
// grid points of its connection, names beside it, and a characteristics
// card on every main item of equipment.
#include "demo_schemes.h"

#include <cstdio>

#include "demo_builder.h"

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
    const char* lines110[2] = {"ВЛ-110 Л-115", "ВЛ-110 Л-116"};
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
    label(NAMES, 17, 7, "СВ-110");
    label(NAMES, 12, 11, "Т1 ТДН-16000");
    label(NAMES, 12, 12, "110/10 кВ");
    label(NAMES, 22, 11, "Т2 ТДН-16000");
    label(NAMES, 24, 12, "110/10 кВ");

    // 10 kV: two sections joined by the sectional breaker, normally open
    // (the automatic transfer closes it), and the sectional disconnector.
    const int busRow = 15;
    bus(KV10, 2, busRow, 18, busRow);
    bus(KV10, 21, busRow, 38, busRow);
    line(KV10, 18, busRow, 21, busRow);
    element(CART_OPEN, ACROSS, KV10, 19, busRow);
    element(DISCONNECTOR, ACROSS, KV10, 20, busRow);
    label(NAMES, 2, busRow - 1, "I с.ш. 10 кВ");
    label(NAMES, 31, busRow - 1, "II с.ш. 10 кВ");
    label(NAMES, 18, busRow - 1, "СВ-10");

    const char* names[12] = {"Ф-1 Птичник", "Ф-3 Посёлок",   "Ф-5 Водозабор",  "Ф-7 РП-3",
                             "Ф-9 Школа",   "Ф-11 Резерв",   "Ф-2 Мастерские", "Ф-4 РП-3",
                             "Ф-6 Заречье", "Ф-8 Котельная", "Ф-10 Больница",  "Ф-12 Резерв"};
    const int columns[12] = {3, 5, 7, 9, 11, 13, 24, 26, 28, 31, 33, 35};
    for (int i = 0; i < 12; ++i) feeder10(columns[i], busRow, 28, names[i]);
    voltageTransformer10(15, busRow, "ТН-1");
    voltageTransformer10(37, busRow, "ТН-2");

    for (int i = 0; i < 2; ++i) {
        const int c = bays[i];
        card(c, 11,
             {i == 0 ? "Трансформатор Т1" : "Трансформатор Т2", "Тип ТДН-16000/110",
              "Sном 16000 кВА", "Uвн 115 кВ", "Uнн 11 кВ", "Uк 10,5 %", "Схема Yн/Д-11",
              "РПН +-9х1,78 %", i == 0 ? "Год выпуска 1984" : "Год выпуска 1987",
              i == 0 ? "Зав. N 41237" : "Зав. N 52810", "Масло ГК"});
        card(c, 5,
             {i == 0 ? "Выключатель В-115" : "Выключатель В-116", "Тип ВМТ-110Б-20/1000",
              "Uном 110 кВ", "Iном 1000 А", "Iоткл 20 кА", "Привод ППрК-1800С",
              i == 0 ? "Год выпуска 1983" : "Год выпуска 1986"});
        card(c, 3,
             {"Разъединитель ЛР", "Тип РНДЗ-1б-110/1000", "Uном 110 кВ", "Iном 1000 А",
              "Привод ПР-180", "Год выпуска 1983"});
        card(c, 6,
             {"Трансформатор тока", "Тип ТФЗМ-110Б", "Kтт 300/5", "Класс 0,5/10Р",
              "Год выпуска 1983"});
        card(c, 14,
             {i == 0 ? "Ввод 10 кВ Т1" : "Ввод 10 кВ Т2", "Тип ВВ/TEL-10-20", "Uном 10 кВ",
              "Iном 1000 А", "Iоткл 20 кА", i == 0 ? "Ячейка N 4" : "Ячейка N 17",
              "Год выпуска 2009"});
    }
    card(19, 8,
         {"Выключатель СВ-110", "Тип ВМТ-110Б-20/1000", "Uном 110 кВ", "Iном 1000 А",
          "Норм. отключен", "Год выпуска 1986"});
    card(19, busRow,
         {"Секционный выкл.", "Тип ВВ/TEL-10-20", "Uном 10 кВ", "Iном 1000 А", "Норм. отключен",
          "АВР СВ-10 в работе", "Год выпуска 2009"});
    card(15, busRow + 5,
         {"ТН-1 10 кВ", "Тип НАМИ-10", "10000/100 В", "Класс 0,5", "Год выпуска 2009"});
    card(37, busRow + 5,
         {"ТН-2 10 кВ", "Тип НАМИ-10", "10000/100 В", "Класс 0,5", "Год выпуска 2009"});
    card(3, busRow + 2,
         {"Фидер 1 Птичник", "Тип ВВ/TEL-10-20", "Iном 630 А", "ТТ 200/5", "ВЛ АС-70 6,2 км",
          "Год выпуска 2009"});
}

// A 35/10 kV substation: two 35 kV lines on a bus of two sections joined
// by a sectional disconnector, two transformers, 10 kV in two sections.
void drawOzernaya() {
    beginScheme();
    const int bus35 = 6;
    const int lineBays[2] = {6, 33};
    const char* lines35[2] = {"ВЛ-35 Л-31", "ВЛ-35 Л-32"};
    for (int i = 0; i < 2; ++i) {
        const int c = lineBays[i];
        line(KV35, c, 2, c, bus35);
        element(OUTGOING, UP, KV35, c, 2);
        label(NAMES, i == 0 ? c + 1 : c - 10, 2, lines35[i]);
        element(DISCONNECTOR, DOWN, KV35, c, 3);
        element(BREAKER, DOWN, KV35, c, 4);
        element(DISCONNECTOR, DOWN, KV35, c, 5);
        card(c, 4,
             {i == 0 ? "Выключатель В-31" : "Выключатель В-32", "Тип С-35М-630-10", "Uном 35 кВ",
              "Iном 630 А", "Iоткл 10 кА", "Привод ШПЭ-12",
              i == 0 ? "Год выпуска 1979" : "Год выпуска 1982"});
    }
    bus(KV35, 3, bus35, 18, bus35);
    bus(KV35, 20, bus35, 36, bus35);
    line(KV35, 18, bus35, 20, bus35);
    element(DISCONNECTOR, ACROSS, KV35, 19, bus35);
    label(NAMES, 2, bus35 + 1, "I с.ш. 35 кВ");
    label(NAMES, 28, bus35 + 1, "II с.ш. 35 кВ");
    label(NAMES, 17, bus35 - 1, "СР-35");
    // The voltage transformers of 35 kV stand above the bus.
    const int tv35[2] = {14, 24};
    for (int i = 0; i < 2; ++i) {
        const int c = tv35[i];
        line(KV35, c, 3, c, bus35);
        element(DISCONNECTOR, DOWN, KV35, c, 5);
        element(FUSE, DOWN, KV35, c, 4);
        element(VOLTAGE_TRANSFORMER, DOWN, KV35, c, 3);
        label(NAMES, c + 1, 3, i == 0 ? "ТН-35 1" : "ТН-35 2");
        card(c, 3,
             {i == 0 ? "ТН-35 I с.ш." : "ТН-35 II с.ш.", "Тип ЗНОМ-35", "35000/100 В",
              "Пред. ПКН-35", "Год выпуска 1979"});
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
        label(NAMES, c + 2, 11, i == 0 ? "Т1 ТМН-4000" : "Т2 ТМН-4000");
        label(NAMES, c + 2, 12, "35/10 кВ");
        card(c, 11,
             {i == 0 ? "Трансформатор Т1" : "Трансформатор Т2", "Тип ТМН-4000/35", "Sном 4000 кВА",
              "Uвн 35 кВ", "Uнн 11 кВ", "Uк 7,5 %", "Схема Y/Д-11", "РПН +-6х1,5 %",
              i == 0 ? "Год выпуска 1978" : "Год выпуска 1991",
              i == 0 ? "Зав. N 10544" : "Зав. N 70312"});
        card(
            c, 8,
            {i == 0 ? "Выключатель ВТ1-35" : "Выключатель ВТ2-35", "Тип С-35М-630-10", "Uном 35 кВ",
             "Iном 630 А", "Iоткл 10 кА", i == 0 ? "Год выпуска 1978" : "Год выпуска 1991"});
        card(c, 14,
             {i == 0 ? "Ввод 10 кВ Т1" : "Ввод 10 кВ Т2", "Тип ВМП-10К", "Uном 10 кВ",
              "Iном 1000 А", "Iоткл 20 кА", "Привод ПЭВ-11", "Год выпуска 1978"});
    }
    bus(KV10, 3, bus10, 17, bus10);
    bus(KV10, 21, bus10, 36, bus10);
    line(KV10, 17, bus10, 21, bus10);
    element(CART_OPEN, ACROSS, KV10, 18, bus10);
    element(DISCONNECTOR, ACROSS, KV10, 20, bus10);
    label(NAMES, 2, bus10 - 1, "I с.ш. 10 кВ");
    label(NAMES, 29, bus10 - 1, "II с.ш. 10 кВ");
    label(NAMES, 17, bus10 + 2, "СВ-10");
    card(18, bus10,
         {"Секционный выкл.", "Тип ВМП-10К", "Uном 10 кВ", "Iном 1000 А", "Норм. отключен",
          "АВР СВ-10 в работе", "Год выпуска 1978"});

    const char* names[10] = {"Ф-1 Ферма",   "Ф-3 Село",    "Ф-5 Лесхоз", "Ф-7 Насосная",
                             "Ф-9 Резерв",  "Ф-2 Турбаза", "Ф-4 Карьер", "Ф-6 Посёлок",
                             "Ф-8 Пекарня", "Ф-10 Резерв"};
    const int columns[10] = {4, 6, 8, 12, 14, 24, 26, 30, 32, 34};
    for (int i = 0; i < 10; ++i) feeder10(columns[i], bus10, 28, names[i]);
    voltageTransformer10(16, bus10, "ТН-1");
    voltageTransformer10(22, bus10, "ТН-2");
    card(4, bus10 + 2,
         {"Фидер 1 Ферма", "Тип ВМП-10", "Iном 630 А", "ТТ 150/5", "ВЛ АС-50 8,4 км",
          "Год выпуска 1978"});
    card(26, bus10 + 2,
         {"Фидер 4 Карьер", "Тип ВВ/TEL-10-20", "Iном 630 А", "ТТ 300/5", "КЛ ААБл 3х120", "1,2 км",
          "Год выпуска 2012"});
}

// A transformer substation 10/0.4 kV on a 10 kV cable loop: two load
// switches on the 10 kV bus, the transformer behind a load switch and fuses,
// its earthed neutral, and the 0.4 kV lines behind switch-fuses.
void drawTp214() {
    beginScheme();
    const int bus10 = 6;
    const int inputs[2] = {6, 18};
    const char* from[2] = {"от РП-3 яч.5", "к ТП-215"};
    for (int i = 0; i < 2; ++i) {
        const int c = inputs[i];
        line(KV10, c, 2, c, bus10);
        element(OUTGOING, UP, KV10, c, 2);
        label(NAMES, c + 1, 2, from[i]);
        element(KNIFE, DOWN, KV10, c, 4);
        label(NAMES, c + 1, 4, i == 0 ? "ВН-1" : "ВН-2");
        card(c, 4,
             {i == 0 ? "Выкл. нагрузки ВН-1" : "Выкл. нагрузки ВН-2", "Тип ВНА-10/630",
              "Uном 10 кВ", "Iном 630 А", "Привод ПР-17", "Год выпуска 1996"});
    }
    bus(KV10, 4, bus10, 22, bus10);
    label(NAMES, 23, bus10, "10 кВ");

    const int c = 12;
    line(KV10, c, bus10, c, 11);
    element(KNIFE, DOWN, KV10, c, 8);
    element(FUSE, DOWN, KV10, c, 9);
    element(WINDING_STAR, DOWN, KV10, c, 11);
    element(WINDING_STAR, DOWN, KV04, c, 12);
    label(NAMES, c + 1, 8, "ВН-3");
    label(NAMES, c + 1, 9, "ПКТ-10 40А");
    label(NAMES, c + 3, 11, "Т1 ТМГ-400");
    label(NAMES, c + 3, 12, "10/0,4 кВ");
    card(c, 11,
         {"Трансформатор Т1", "Тип ТМГ-400/10", "Sном 400 кВА", "Uвн 10 кВ", "Uнн 0,4 кВ",
          "Uк 4,5 %", "Схема Y/Yн-0", "ПБВ +-2х2,5 %", "Год выпуска 2004", "Зав. N 1189"});
    card(c, 9, {"Предохранители 10 кВ", "Тип ПКТ101-10-40", "Iвст 40 А", "Год выпуска 2004"});
    // The neutral of the 0.4 kV winding is earthed.
    line(EARTH, c, 12, c - 3, 12);
    element(GROUND, BACK, EARTH, c - 3, 12);

    const int bus04 = 16;
    line(KV04, c, 12, c, bus04);
    element(CURRENT_TRANSFORMER, DOWN, KV04, c, 13);
    element(BREAKER, DOWN, KV04, c, 14);
    card(c, 14,
         {"Вводной автомат", "Тип ВА55-43", "Uном 0,4 кВ", "Iном 630 А", "Год выпуска 2004"});
    bus(KV04, 2, bus04, 37, bus04);
    label(NAMES, 2, bus04 - 1, "0,4 кВ");

    const char* names[10] = {"Ул. Садовая", "Ул. Лесная", "Ул. Мира",  "Ул. Полевая", "Школа",
                             "Магазин",     "Котельная",  "Освещение", "Мастерская",  "Резерв"};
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
         {"Линия 1 Ул. Садовая", "Рубильник РПС-2", "Пред. ПН2-250 200 А", "СИП-2 3х70+1х95",
          "Длина 0,62 км", "Год 2004"});
    card(18, bus04 + 3,
         {"Линия 5 Школа", "Рубильник РПС-2", "Пред. ПН2-250 160 А", "Кабель АВБбШв 4х95",
          "Длина 0,18 км", "Год 2004"});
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
    label(NAMES, 3, 2, "к ПС Северная");
    label(NAMES, 31, 2, "к ПС Южная");
    label(NAMES, 22, 2, "ВЛ-110 Л-117");
    element(NODE, ACROSS, KV110, tap, 3);
    line(KV110, tap, 3, tap, 9);
    element(DISCONNECTOR, DOWN, KV110, tap, 4);
    element(SEPARATOR, DOWN, KV110, tap, 5);
    element(NODE, ACROSS, KV110, tap, 6);
    line(KV110, tap, 6, tap + 3, 6);
    element(SHORTER, ACROSS, KV110, tap + 2, 6);
    element(GROUND, ACROSS, EARTH, tap + 3, 6);
    label(NAMES, tap - 4, 5, "ОД");
    label(NAMES, tap + 1, 7, "КЗ");
    card(tap, 4,
         {"Разъединитель ЛР", "Тип РНДЗ-2-110/1000", "Uном 110 кВ", "Iном 1000 А",
          "Год выпуска 1975"});
    card(tap, 5,
         {"Отделитель ОД-110", "Тип ОД-110М/630", "Uном 110 кВ", "Iном 630 А", "Привод ШПО",
          "Год выпуска 1975"});
    card(tap + 2, 6,
         {"Короткозамыкатель", "Тип КЗ-110М", "Uном 110 кВ", "Привод ШПК", "Год выпуска 1975"});

    element(WINDING_STAR, DOWN, KV110, tap, 9);
    element(WINDING_DELTA, DOWN, KV10, tap, 10);
    // The neutral of the 110 kV winding, earthed through its knife.
    line(EARTH, tap, 9, tap - 3, 9);
    element(KNIFE, BACK, EARTH, tap - 2, 9);
    element(GROUND, BACK, EARTH, tap - 3, 9);
    label(NAMES, tap - 5, 8, "ЗОН-110");
    label(NAMES, tap + 2, 9, "Т1 ТДН-10000");
    label(NAMES, tap + 2, 10, "110/10 кВ");
    card(tap, 9,
         {"Трансформатор Т1", "Тип ТДН-10000/110", "Sном 10000 кВА", "Uвн 115 кВ", "Uнн 11 кВ",
          "Uк 10,5 %", "Схема Yн/Д-11", "РПН +-9х1,78 %", "Год выпуска 1975", "Зав. N 28815",
          "Кап. ремонт 1998"});

    const int bus10 = 14;
    line(KV10, tap, 10, tap, bus10);
    element(CURRENT_TRANSFORMER, DOWN, KV10, tap, 11);
    element(CART, DOWN, KV10, tap, 12);
    card(tap, 12,
         {"Ввод 10 кВ Т1", "Тип ВМП-10К", "Uном 10 кВ", "Iном 1000 А", "Iоткл 20 кА",
          "Год выпуска 1975"});
    bus(KV10, 3, bus10, 37, bus10);
    label(NAMES, 3, bus10 - 1, "С.ш. 10 кВ");

    const char* names[8] = {"Ф-1 Заречье",   "Ф-2 Элеватор",  "Ф-3 Ферма", "Ф-4 Заречье-2",
                            "Ф-5 Лесопилка", "Ф-6 Водозабор", "Ф-7 Дачи",  "Ф-8 Резерв"};
    const int columns[8] = {5, 8, 11, 14, 26, 29, 32, 35};
    for (int i = 0; i < 8; ++i) feeder10(columns[i], bus10, 28, names[i]);
    voltageTransformer10(17, bus10, "ТН");
    card(8, bus10 + 2,
         {"Фидер 2 Элеватор", "Тип ВМП-10", "Iном 630 А", "ТТ 200/5", "КЛ ААБл 3х95 0,8 км",
          "Год выпуска 1975"});
    // The transformer of the station's own needs, behind its fuses.
    const int own = 23;
    line(KV10, own, bus10, own, bus10 + 5);
    element(FUSE, DOWN, KV10, own, bus10 + 2);
    element(WINDING_DELTA, DOWN, KV10, own, bus10 + 4);
    element(WINDING_STAR, DOWN, KV04, own, bus10 + 5);
    line(KV04, own, bus10 + 5, own, bus10 + 7);
    element(OUTGOING, DOWN, KV04, own, bus10 + 7);
    label(NAMES, own - 1, bus10 + 9, "ТСН");
    card(own, bus10 + 4, {"ТСН", "Тип ТМ-40/10", "Sном 40 кВА", "10/0,4 кВ", "Год выпуска 1975"});
}

// A 10 kV distribution point fed from the two sections of ПС Северная.
void drawRp3() {
    beginScheme();
    const int bus10 = 6;
    const int inputs[2] = {8, 30};
    const char* from[2] = {"от ПС Северная Ф-7", "от ПС Северная Ф-4"};
    for (int i = 0; i < 2; ++i) {
        const int c = inputs[i];
        line(KV10, c, 2, c, bus10);
        element(OUTGOING, UP, KV10, c, 2);
        label(NAMES, c + 1, 1, from[i]);
        element(CURRENT_TRANSFORMER, DOWN, KV10, c, 3);
        element(CART, DOWN, KV10, c, 4);
        label(NAMES, c + 1, 4, i == 0 ? "Ввод 1" : "Ввод 2");
        card(c, 4,
             {i == 0 ? "Ввод 1 яч.1" : "Ввод 2 яч.12", "Тип ВВ/TEL-10-20", "Uном 10 кВ",
              "Iном 630 А", "Iоткл 20 кА", "ТТ 400/5", "Год выпуска 2011"});
    }
    bus(KV10, 2, bus10, 18, bus10);
    bus(KV10, 21, bus10, 38, bus10);
    line(KV10, 18, bus10, 21, bus10);
    element(CART_OPEN, ACROSS, KV10, 19, bus10);
    element(DISCONNECTOR, ACROSS, KV10, 20, bus10);
    label(NAMES, 2, bus10 - 1, "I с.ш.");
    label(NAMES, 34, bus10 - 1, "II с.ш.");
    label(NAMES, 17, bus10 - 1, "СВ-10");
    card(19, bus10,
         {"Секционный выкл.", "Тип ВВ/TEL-10-20", "Uном 10 кВ", "Iном 630 А", "Норм. отключен",
          "АВР СВ-10 в работе", "Год выпуска 2011"});

    const char* names[10] = {"яч.3 к ТП-201",  "яч.4 к ТП-205",  "яч.5 к ТП-214",  "яч.6 к КТП-52",
                             "яч.7 Резерв",    "яч.14 к ТП-215", "яч.15 к ТП-117", "яч.16 к ТП-305",
                             "яч.17 к ТП-220", "яч.18 Резерв"};
    const int columns[10] = {3, 5, 10, 12, 14, 23, 25, 27, 32, 34};
    for (int i = 0; i < 10; ++i) feeder10(columns[i], bus10, 20, names[i]);
    voltageTransformer10(16, bus10, "ТН-1");
    voltageTransformer10(37, bus10, "ТН-2");
    card(10, bus10 + 2,
         {"Яч.5 к ТП-214", "Тип ВВ/TEL-10-20", "Iном 630 А", "ТТ 100/5", "КЛ АСБ 3х95 1,4 км",
          "Год выпуска 2011"});
}

}  // namespace

const DemoStation DEMO_STATIONS[] = {
    {1, "ПС 110/10 Северная", drawSevernaya},
    {2, "ПС 35/10 Озёрная", drawOzernaya},
    {3, "ТП-214 10/0,4", drawTp214},
    {4, "ПС 110/10 Заречная", drawZarechnaya},
    {5, "РП-3 10 кВ Садовый", drawRp3},
    {6, "ПС 35/10 Берёзовка", nullptr},
    {7, "ТП-117 10/0,4 Школа", nullptr},
    {8, "ПС 35/10 Луговая", nullptr},
    {9, "КТП-52 10/0,4", nullptr},
    {10, "ТП-305 10/0,4 Рынок", nullptr},
};
const int DEMO_STATION_COUNT = sizeof DEMO_STATIONS / sizeof DEMO_STATIONS[0];

// A data folder in and out of the browser's own storage as a zip of the DOS
// files (web/data.js: PAGE.html?import, PAGE.html?export). Only the data
// files of one folder go in, all at the top of the zip or all in one folder
// of it, each no larger than a file of its kind can be:
//   stations.x           the register, of its fixed size
//   N.emp                a scheme, up to the largest the tables allow, and
//   N.bak, N.b01...      the schemes the program has set aside
//   instruct.mnu         the instruction list, up to what the program reads
//   the texts it names   up to what the program's viewer reads
//   readme.com           the viewer, up to the largest a .com program can be
// and, in the folder "history" of the data folder (web/history.js), the
// history's files, each no larger than the program reads of its kind:
//   settings.txt         how long versions are kept
//   stations.txt, N.txt  the record files of the register and of scheme N
//   st-00012.x, N-000012.emp   the versions kept
// Anything else refuses the whole zip before a byte is written; a file is
// never inflated past its limit, whatever the zip says of its size.

// Names in zips made on DOS are in code page 866 (no UTF-8 flag).
var SUBSTATIONS_CP866_HIGH =
    'АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмноп░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀' +
    'рстуфхцчшщъыьэюяЁёЄєЇїЎў°∙·√№¤■\u00A0';

function substationsZipName(bytes, utf8) {
    if (utf8) return new TextDecoder('utf-8', {fatal: true}).decode(bytes);
    var s = '';
    for (var i = 0; i < bytes.length; ++i)
        s += bytes[i] < 0x80 ? String.fromCharCode(bytes[i]) :
                               SUBSTATIONS_CP866_HIGH[bytes[i] - 0x80];
    return s;
}

// A DOS file name: eight characters, a dot and three, no folder.
function substationsDosName(name) {
    return /^[^\s\\/:*?"<>|.]{1,8}(\.[^\s\\/:*?"<>|.]{1,3})?$/.test(name);
}

// The most bytes each kind of file can have (the program's own limits), and
// how many files a data folder can hold: 100 substations' schemes with what
// was set aside of them, 100 instructions, the register, the list and the
// viewer, and room to spare.
var SUBSTATIONS_COM_LIMIT = 65280;
var SUBSTATIONS_ZIP_FILES_LIMIT = 1000;
// A history keeps a record file a data file and its versions, at most one a
// day past its first weeks; what all of it may inflate to is bounded too,
// since the page holds the whole folder in its memory.
var SUBSTATIONS_ZIP_HISTORY_FILES_LIMIT = 60000;
var SUBSTATIONS_ZIP_HISTORY_BYTES_LIMIT = 256 << 20;

function substationsFileLimit(kind) {
    return Module._substations_data_file_limit(
        {register: 0, scheme: 1, list: 2, text: 3, record: 4, version: 5, settings: 6}[kind]);
}

// The kind of a file of the history folder by its name; null for none
// (src/history/history_names.h).
function substationsHistoryFileKind(name) {
    var lower = name.toLowerCase();
    if (lower === 'settings.txt') return 'settings';
    if (/^(stations|-?\d{1,5})\.txt$/.test(lower)) return 'record';
    if (/^st-[0-9a-z]{5}\.x$/.test(lower)) return 'version';
    var version = /^(-?\d{1,5})-([0-9a-z]+)\.emp$/.exec(lower);
    return version && version[1].length + 1 + version[2].length === 8 ? 'version' : null;
}

// The kind of a file of the folder by its name; null for none.
function substationsFileKind(name, texts) {
    var lower = name.toLowerCase();
    if (lower === 'stations.x') return 'register';
    if (lower === 'instruct.mnu') return 'list';
    if (lower === 'readme.com') return 'viewer';
    if (/^-?\d{1,5}\.(emp|bak|b\d\d)$/.test(lower)) return 'scheme';
    if (texts[lower]) return 'text';
    return null;
}

function substationsKindLimit(kind) {
    return kind === 'viewer' ? SUBSTATIONS_COM_LIMIT : substationsFileLimit(kind);
}

// Inflates at most `limit` bytes; null when there are more.
async function substationsInflate(method, data, limit) {
    if (method === 0) return data.length <= limit ? data : null;
    if (method !== 8 || typeof DecompressionStream === 'undefined')
        throw new SubstationsFolderError('Архив сжат способом, которого страница не знает.');
    var reader = new Blob([data]).stream().pipeThrough(new DecompressionStream('deflate-raw')).getReader();
    var chunks = [], total = 0;
    for (;;) {
        var step = await reader.read();
        if (step.done) break;
        total += step.value.length;
        if (total > limit) {
            reader.cancel().catch(function() {});
            return null;
        }
        chunks.push(step.value);
    }
    var out = new Uint8Array(total), at = 0;
    chunks.forEach(function(c) {
        out.set(c, at);
        at += c.length;
    });
    return out;
}

// The files of a zip, checked as above: { name: bytes }.
async function substationsReadZip(zip) {
    var bad = function(why) {
        throw new SubstationsFolderError('Архив не принят: ' + why + '\nНичего не записано.');
    };
    var view = new DataView(zip.buffer, zip.byteOffset, zip.byteLength);
    var end = -1;
    for (var i = zip.length - 22; i >= Math.max(0, zip.length - 22 - 65535); --i) {
        if (view.getUint32(i, true) === 0x06054b50) {
            end = i;
            break;
        }
    }
    if (end < 0) bad('это не zip-файл.');
    var count = view.getUint16(end + 10, true);
    if (count > SUBSTATIONS_ZIP_FILES_LIMIT + SUBSTATIONS_ZIP_HISTORY_FILES_LIMIT)
        bad('в нём ' + count + ' файлов, больше, чем бывает в папке данных.');
    var at = view.getUint32(end + 16, true);
    var entries = [];
    for (var k = 0; k < count; ++k) {
        if (at + 46 > zip.length || view.getUint32(at, true) !== 0x02014b50)
            bad('архив повреждён.');
        var flags = view.getUint16(at + 8, true);
        var method = view.getUint16(at + 10, true);
        var packed = view.getUint32(at + 20, true);
        var size = view.getUint32(at + 24, true);
        var nameLength = view.getUint16(at + 28, true);
        var extraLength = view.getUint16(at + 30, true);
        var commentLength = view.getUint16(at + 32, true);
        var local = view.getUint32(at + 42, true);
        var name;
        try {
            name = substationsZipName(
                zip.subarray(at + 46, at + 46 + nameLength), (flags & 0x800) !== 0);
        } catch (e) {
            bad('в нём имя файла в неизвестной кодировке.');
        }
        entries.push(
            {name: name, flags: flags, method: method, packed: packed, size: size, local: local});
        at += 46 + nameLength + extraLength + commentLength;
    }
    // One folder: the top of the zip, or a single folder that holds it all;
    // its history in its folder "history". A data folder that is itself
    // called history (history/stations.x) has its history one level down.
    var files = entries.filter(function(e) { return !e.name.endsWith('/'); });
    var nested = files.some(function(e) { return /^history[\\/]stations\.x$/i.test(e.name); });
    var top = null;
    var historyFolder = null;
    files.forEach(function(e) {
        var parts = e.name.replace(/\\/g, '/').split('/');
        if (e.name.startsWith('/') || /^[A-Za-z]:/.test(e.name) || parts.indexOf('..') >= 0 ||
            parts.length > 3)
            bad('файл ' + e.name + ' лежит вне папки данных.');
        var inHistory = parts.length >= 2 && substationsHistoryName(parts[parts.length - 2]) &&
            (parts.length === 3 || !nested);
        var depth = parts.length - (inHistory ? 2 : 1);
        if (depth > 1) bad('файл ' + e.name + ' лежит вне папки данных.');
        var folder = depth === 1 ? parts[0] : '';
        if (top === null) top = folder;
        if (folder !== top) bad('в нём не одна папка данных (' + e.name + ').');
        e.base = parts[parts.length - 1];
        if (!substationsDosName(e.base)) bad('файл ' + e.name + ' — не файл папки данных.');
        e.history = inHistory;
        if (inHistory) {
            // Kept as the zip spells the folder, one spelling of it.
            historyFolder = historyFolder || parts[parts.length - 2];
            e.key = historyFolder + '/' + e.base;
            e.kind = substationsHistoryFileKind(e.base);
            if (!e.kind) bad('файл ' + e.name + ' — не файл истории изменений.');
        } else {
            e.key = e.base;
        }
    });
    var seen = {};
    var historyCount = 0;
    files.forEach(function(e) {
        var key = e.key.toLowerCase();
        if (seen[key]) bad('файл ' + e.key + ' в нём дважды.');
        seen[key] = e;
        if (e.flags & 1) bad('он зашифрован.');
        if (e.history) ++historyCount;
    });
    if (files.length - historyCount > SUBSTATIONS_ZIP_FILES_LIMIT)
        bad('в нём ' + (files.length - historyCount) +
            ' файлов, больше, чем бывает в папке данных.');
    if (historyCount > SUBSTATIONS_ZIP_HISTORY_FILES_LIMIT)
        bad('в нём ' + historyCount + ' файлов истории изменений, больше, чем она хранит.');
    var out = {};
    var historyBytes = 0;
    var take = async function(e, kind) {
        var limit = substationsKindLimit(kind);
        var tooBig = function() {
            bad('файл ' + e.key + ' больше, чем может быть ' + SUBSTATIONS_KIND_NAMES[kind] + ' (' +
                limit + ' байт).');
        };
        // What the zip says of the size is looked at first, what the file
        // inflates to all the same.
        if (e.size > limit) tooBig();
        if (e.local + 30 > zip.length || view.getUint32(e.local, true) !== 0x04034b50)
            bad('архив повреждён.');
        var start =
            e.local + 30 + view.getUint16(e.local + 26, true) + view.getUint16(e.local + 28, true);
        if (start + e.packed > zip.length) bad('архив повреждён.');
        var bytes;
        try {
            bytes = await substationsInflate(e.method, zip.subarray(start, start + e.packed), limit);
        } catch (error) {
            if (error instanceof SubstationsFolderError) throw error;
            bad('файл ' + e.base + ' в нём повреждён.');
        }
        if (bytes === null) tooBig();
        if (e.history && (historyBytes += bytes.length) > SUBSTATIONS_ZIP_HISTORY_BYTES_LIMIT)
            bad('история изменений в нём больше ' + (SUBSTATIONS_ZIP_HISTORY_BYTES_LIMIT >> 20) +
                ' МБ, больше, чем страница может держать.');
        out[e.key] = bytes;
        return bytes;
    };
    if (!seen['stations.x']) bad('в нём нет списка подстанций (stations.x).');
    var register = await take(seen['stations.x'], 'register');
    try {
        substationsSchemeNames(register);
    } catch (e) {
        bad('файл stations.x в нём повреждён.');
    }
    // The texts are those the list names: the first word of each line, in
    // code page 866 as the list is written (ИНСТР.TXT as well as trans.txt).
    var texts = {};
    if (seen['instruct.mnu'])
        substationsZipName(await take(seen['instruct.mnu'], 'list'), false)
            .split(/\r?\n/)
            .forEach(function(line) {
                var name = line.trim().split(/\s+/)[0];
                if (name) texts[name.toLowerCase()] = true;
            });
    var rest = files.filter(function(e) { return !(e.key in out); });
    rest.forEach(function(e) {
        if (!e.history && !substationsFileKind(e.base, texts))
            bad('файл ' + e.name + ' — не файл папки данных.');
    });
    for (var j = 0; j < rest.length; ++j)
        await take(
            rest[j], rest[j].history ? rest[j].kind : substationsFileKind(rest[j].base, texts));
    return out;
}

var SUBSTATIONS_KIND_NAMES = {
    register: 'список подстанций',
    scheme: 'схема',
    list: 'список инструкций',
    text: 'текст инструкции',
    viewer: 'программа DOS',
    settings: 'файл настроек истории',
    record: 'файл записей истории',
    version: 'версия файла в истории',
};

var SUBSTATIONS_CRC_TABLE = (function() {
    var t = new Uint32Array(256);
    for (var n = 0; n < 256; ++n) {
        var c = n;
        for (var k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
        t[n] = c >>> 0;
    }
    return t;
})();

function substationsCrc32(bytes) {
    var c = 0xffffffff;
    for (var i = 0; i < bytes.length; ++i)
        c = SUBSTATIONS_CRC_TABLE[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
}

// A zip of the files, stored as they are; names in UTF-8, flagged so.
function substationsWriteZip(files) {
    var encoder = new TextEncoder();
    var parts = [], central = [];
    var offset = 0;
    Object.keys(files).sort().forEach(function(name) {
        var data = files[name], raw = encoder.encode(name), crc = substationsCrc32(data);
        var head = new DataView(new ArrayBuffer(30));
        head.setUint32(0, 0x04034b50, true);
        head.setUint16(4, 20, true);
        head.setUint16(6, 0x800, true);
        head.setUint32(14, crc, true);
        head.setUint32(18, data.length, true);
        head.setUint32(22, data.length, true);
        head.setUint16(26, raw.length, true);
        var dir = new DataView(new ArrayBuffer(46));
        dir.setUint32(0, 0x02014b50, true);
        dir.setUint16(4, 20, true);
        dir.setUint16(6, 20, true);
        dir.setUint16(8, 0x800, true);
        dir.setUint32(16, crc, true);
        dir.setUint32(20, data.length, true);
        dir.setUint32(24, data.length, true);
        dir.setUint16(28, raw.length, true);
        dir.setUint32(42, offset, true);
        parts.push(new Uint8Array(head.buffer), raw, data);
        central.push(new Uint8Array(dir.buffer), raw);
        offset += 30 + raw.length + data.length;
    });
    var size = central.reduce(function(n, p) { return n + p.length; }, 0);
    var end = new DataView(new ArrayBuffer(22));
    var count = Object.keys(files).length;
    end.setUint32(0, 0x06054b50, true);
    end.setUint16(8, count, true);
    end.setUint16(10, count, true);
    end.setUint32(12, size, true);
    end.setUint32(16, offset, true);
    return new Blob(parts.concat(central, [new Uint8Array(end.buffer)]), {type: 'application/zip'});
}

// PAGE.html?import: a zip chosen on the page replaces the browser's folder.
// The page's own button opens the browser's file dialog.
async function substationsImportZip(store) {
    var input = document.getElementById('zip');
    var panel = document.getElementById('zip-panel');
    var button = document.getElementById('zip-choose');
    panel.style.display = 'block';
    button.onclick = function() {
        input.value = '';
        input.click();
    };
    button.focus();
    var file = await new Promise(function(resolve) {
        input.onchange = function() {
            if (input.files.length) resolve(input.files[0]);
        };
    });
    panel.style.display = 'none';
    // Checked whole before the folder is touched.
    await store.replaceAll(await substationsReadZip(new Uint8Array(await file.arrayBuffer())));
}

// PAGE.html?export: the browser's folder as a zip, offered as a download.
async function substationsExportZip(store) {
    var link = document.getElementById('download');
    link.href = URL.createObjectURL(substationsWriteZip((await store.load()).files));
    link.download = 'substations.zip';
    link.style.display = 'block';
}

// The bar under the picture: full screen for every folder, and for the
// browser's own folder (`store`) the same zip in and out without a change of
// the page's address. A zip brought in replaces the folder only when it is
// whole and right and the user agrees; the page then starts again on it.
function substationsShowBar(folder, store) {
    var bar = document.getElementById('bar');
    var input = document.getElementById('bar-zip');
    var note = document.getElementById('bar-note');
    var say = function(text) { note.textContent = text; };
    bar.style.display = 'flex';
    document.getElementById('bar-full').onclick = substationsToggleFullScreen;
    substationsFullScreenNote = say;
    fitCanvas();
    if (!store) return;
    document.getElementById('bar-import').style.display = '';
    document.getElementById('bar-export').style.display = '';
    document.getElementById('bar-import').onclick = function() {
        // A page that has the folder for viewing only (another tab works on
        // it) replaces nothing.
        if (folder.kind !== 1) {
            say('Папка данных открыта в другой вкладке: загрузите архив там.');
            return;
        }
        input.value = '';
        input.click();
    };
    input.onchange = async function() {
        if (!input.files.length) return;
        var files;
        try {
            files = await substationsReadZip(new Uint8Array(await input.files[0].arrayBuffer()));
        } catch (e) {
            say(e instanceof SubstationsFolderError ? e.message.replace(/\n/g, ' ') :
                                                      'Архив не прочитан: ' + e);
            return;
        }
        if (!window.confirm('Папка данных в браузере будет заменена файлами архива (' +
                            Object.keys(files).length + ').\nНезаписанные изменения пропадут.' +
                            ' Заменить?'))
            return;
        folder.stopped = true;  // the program writes nothing more into it
        try {
            await store.replaceAll(files);
        } catch (e) {
            // The old folder is as it was: the program goes on writing it.
            folder.stopped = false;
            say('Папка данных в браузере не заменена' +
                (e && e.name === 'QuotaExceededError' ? ': в хранилище браузера не хватило места' :
                                                        ' (' + e + ')') +
                '; она осталась прежней.');
            return;
        }
        window.location.reload();
    };
    document.getElementById('bar-export').onclick = async function() {
        try {
            var link = document.createElement('a');
            link.href = URL.createObjectURL(substationsWriteZip((await store.load()).files));
            link.download = 'substations.zip';
            document.body.appendChild(link);
            link.click();
            link.remove();
            say('');
        } catch (e) {
            say('Архив не составлен: ' + e);
        }
    };
}

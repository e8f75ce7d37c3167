// A data folder in and out of the browser's own storage as a zip of the DOS
// files (web/data.js: PAGE.html?import, PAGE.html?export). Only the data
// files of one folder go in: stations.x, the schemes N.emp, instruct.mnu,
// readme.com and DOS-named texts, all at the top of the zip or all in one
// folder of it. Anything else refuses the whole zip before a byte is written.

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

async function substationsInflate(method, data) {
    if (method === 0) return data;
    if (method !== 8 || typeof DecompressionStream === 'undefined')
        throw new SubstationsFolderError('Архив сжат способом, которого страница не знает.');
    var stream = new Blob([data]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
    return new Uint8Array(await new Response(stream).arrayBuffer());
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
    var at = view.getUint32(end + 16, true);
    var entries = [];
    for (var k = 0; k < count; ++k) {
        if (at + 46 > zip.length || view.getUint32(at, true) !== 0x02014b50)
            bad('архив повреждён.');
        var flags = view.getUint16(at + 8, true);
        var method = view.getUint16(at + 10, true);
        var packed = view.getUint32(at + 20, true);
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
        entries.push({name: name, flags: flags, method: method, packed: packed, local: local});
        at += 46 + nameLength + extraLength + commentLength;
    }
    // One folder: the top of the zip, or a single folder that holds it all.
    var files = entries.filter(function(e) { return !e.name.endsWith('/'); });
    var top = null;
    files.forEach(function(e) {
        var parts = e.name.replace(/\\/g, '/').split('/');
        if (e.name.startsWith('/') || /^[A-Za-z]:/.test(e.name) || parts.indexOf('..') >= 0 ||
            parts.length > 2)
            bad('файл ' + e.name + ' лежит вне папки данных.');
        var folder = parts.length === 2 ? parts[0] : '';
        if (top === null) top = folder;
        if (folder !== top) bad('в нём не одна папка данных (' + e.name + ').');
        e.base = parts[parts.length - 1];
        if (!substationsDosName(e.base)) bad('файл ' + e.name + ' — не файл папки данных.');
    });
    var out = {};
    var seen = {};
    for (var j = 0; j < files.length; ++j) {
        var e = files[j];
        var key = e.base.toLowerCase();
        if (seen[key]) bad('файл ' + e.base + ' в нём дважды.');
        seen[key] = true;
        if (e.flags & 1) bad('он зашифрован.');
        if (e.local + 30 > zip.length || view.getUint32(e.local, true) !== 0x04034b50)
            bad('архив повреждён.');
        var start =
            e.local + 30 + view.getUint16(e.local + 26, true) + view.getUint16(e.local + 28, true);
        out[e.base] = await substationsInflate(e.method, zip.subarray(start, start + e.packed));
    }
    var register =
        Object.keys(out).filter(function(n) { return n.toLowerCase() === 'stations.x'; })[0];
    if (!register) bad('в нём нет списка подстанций (stations.x).');
    try {
        substationsSchemeNames(out[register]);
    } catch (e) {
        bad('файл stations.x в нём повреждён.');
    }
    return out;
}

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
async function substationsImportZip(store) {
    var input = document.getElementById('zip');
    var label = document.getElementById('zip-label');
    label.style.display = 'block';
    var file = await new Promise(function(resolve) {
        input.onchange = function() {
            if (input.files.length) resolve(input.files[0]);
        };
    });
    label.style.display = 'none';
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

// The bar under the picture, for the browser's own folder: the same zip in
// and out without a change of the page's address. A zip brought in replaces
// the folder only when it is whole and right and the user agrees; the page
// then starts again on it.
function substationsShowBar(folder, store) {
    var bar = document.getElementById('bar');
    var input = document.getElementById('bar-zip');
    var note = document.getElementById('bar-note');
    var say = function(text) { note.textContent = text; };
    bar.style.display = 'flex';
    fitCanvas();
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
            say('Папка данных в браузере не заменена: ' + e);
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

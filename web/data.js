// The page's data folder, filled before the program starts (see
// src/platform/web/web_files.h):
//   PAGE.html?folder=URL   a published folder, for viewing only; URL is
//                          relative to the page
//   PAGE.html?pick         a folder of this computer, chosen with a button
//                          (browsers with the File System Access API)
//   PAGE.html              the browser's own storage (its origin-private
//                          file system), kept between visits
//   PAGE.html?import       the same, filled first from a zip of a DOS folder
//   PAGE.html?export       the browser's own folder offered as a zip
// Whatever goes wrong, the program does not start on a partial folder: the
// page says what is missing, and nothing is written anywhere.

// The folder's path in the page's memory, which the main screen's title
// shows: the published folder's path on the server, the picked folder's
// name, or /substations for the browser's own storage.
var SUBSTATIONS_FOLDER = '/substations';
var STATION_FILE_SIZE = 2308;

function substationsMessage(text) {
    var box = document.getElementById('message');
    if (box) {
        box.textContent = text;
        box.style.display = 'block';
    }
    document.title = 'Схема электрических цепей';
}

function SubstationsFolderError(text) { this.message = text; }

// One file of a published folder: its bytes, null when the server has no
// such file (404), an error for anything else, an error page included.
async function substationsFetch(base, name) {
    var names = [name, name.toUpperCase()];
    for (var i = 0; i < names.length; ++i) {
        var response;
        try {
            response = await fetch(new URL(names[i], base), {cache: 'no-cache'});
        } catch (e) {
            throw new SubstationsFolderError('Сервер не отвечает: файл ' + name + ' не получен.');
        }
        if (response.status === 404 || response.status === 410) continue;
        if (!response.ok)
            throw new SubstationsFolderError(
                'Сервер не отдал файл ' + name + ' (ответ ' + response.status + ').');
        var bytes = new Uint8Array(await response.arrayBuffer());
        var type = (response.headers.get('Content-Type') || '').toLowerCase();
        var head = String.fromCharCode.apply(null, bytes.subarray(0, 64)).trimStart().toLowerCase();
        if (type.indexOf('text/html') >= 0 || head.startsWith('<!doctype') ||
            head.startsWith('<html'))
            throw new SubstationsFolderError(
                'Сервер ответил страницей вместо файла ' + name +
                ': папка опубликована неправильно.');
        return bytes;
    }
    return null;
}

function substationsInt16(bytes, at) {
    var v = bytes[at] | (bytes[at + 1] << 8);
    return v >= 0x8000 ? v - 0x10000 : v;
}

// The names the register and the instruction list refer to.
function substationsSchemeNames(stations) {
    var count = substationsInt16(stations, 0);
    if (stations.length !== STATION_FILE_SIZE || count < 0 || count > 100)
        throw new SubstationsFolderError(
            'Файл stations.x опубликованной папки повреждён или неполон.');
    var names = [];
    for (var k = 0; k < count; ++k) names.push(substationsInt16(stations, 8 + 23 * k) + '.emp');
    return names;
}

function substationsInstructionNames(menu) {
    var names = [];
    var text = String.fromCharCode.apply(null, menu);
    text.split(/\r?\n/).forEach(function(line) {
        var name = line.trim().split(/\s+/)[0];
        if (name && /^[\x21-\x7e]+$/.test(name) && name.indexOf('/') < 0 && name.indexOf('\\') < 0)
            names.push(name);
    });
    return names;
}

async function substationsLoadPublished(url) {
    var base = new URL(url.endsWith('/') ? url : url + '/', document.baseURI);
    var files = {};
    var path = decodeURIComponent(base.pathname).replace(/\/+$/, '');
    var stations = await substationsFetch(base, 'stations.x');
    if (stations === null)
        throw new SubstationsFolderError(
            'В опубликованной папке ' + base.pathname + ' нет списка подстанций (stations.x).');
    files['stations.x'] = stations;
    var wanted = substationsSchemeNames(stations);
    var menu = await substationsFetch(base, 'instruct.mnu');
    if (menu !== null) {
        files['instruct.mnu'] = menu;
        wanted = wanted.concat(substationsInstructionNames(menu));
    }
    var got =
        await Promise.all(wanted.map(function(name) { return substationsFetch(base, name); }));
    wanted.forEach(function(name, i) {
        if (got[i] !== null) files[name] = got[i];
    });
    return {kind: 0, files: files, path: path || '/' + base.host};
}

// Where a writable folder's files are kept: a folder of the browser's file
// system (a picked one or the origin-private one), or, in browsers whose
// file system cannot write files (no writable streams), the browser's
// IndexedDB. Each store reads the whole folder, writes one file so that the
// old bytes stay until the new ones are whole (the writable stream replaces
// the file when it is closed; an IndexedDB transaction is all or nothing),
// removes one, and replaces everything.
function substationsHandleStore(folder) {
    var write = async function(name, bytes) {
        var handle = await folder.getFileHandle(name, {create: true});
        var stream = await handle.createWritable();
        await stream.write(bytes);
        await stream.close();
    };
    return {
        load: async function() {
            var files = {};
            var desktopCopy = false;
            for await (var entry of folder.values()) {
                if (entry.name.startsWith('.substations-lock-')) desktopCopy = true;
                if (entry.kind !== 'file' || entry.name.startsWith('.')) continue;
                files[entry.name] = new Uint8Array(await (await entry.getFile()).arrayBuffer());
            }
            return {files: files, desktopCopy: desktopCopy};
        },
        write: write,
        remove: async function(name) {
            try {
                await folder.removeEntry(name);
            } catch (e) {
                if (e.name !== 'NotFoundError') throw e;
            }
        },
        replaceAll: async function(files) {
            for await (var entry of folder.values()) {
                if (entry.kind === 'file') await folder.removeEntry(entry.name);
            }
            for (var name of Object.keys(files)) await write(name, files[name]);
        },
    };
}

function substationsIndexedDbStore() {
    var open = function() {
        return new Promise(function(resolve, reject) {
            var request = indexedDB.open('substations', 1);
            request.onupgradeneeded = function() { request.result.createObjectStore('files'); };
            request.onsuccess = function() { resolve(request.result); };
            request.onerror = function() { reject(request.error); };
        });
    };
    var run = async function(mode, work) {
        var db = await open();
        return new Promise(function(resolve, reject) {
            var t = db.transaction('files', mode);
            var result = work(t.objectStore('files'));
            t.oncomplete = function() {
                db.close();
                resolve(result && result.result);
            };
            t.onerror = t.onabort = function() {
                db.close();
                reject(t.error);
            };
        });
    };
    return {
        load: async function() {
            var files = {};
            var db = await open();
            await new Promise(function(resolve, reject) {
                var t = db.transaction('files', 'readonly');
                var cursor = t.objectStore('files').openCursor();
                cursor.onsuccess = function() {
                    var c = cursor.result;
                    if (!c) return;
                    files[c.key] = new Uint8Array(c.value);
                    c.continue();
                };
                t.oncomplete = function() {
                    db.close();
                    resolve();
                };
                t.onerror = function() {
                    db.close();
                    reject(t.error);
                };
            });
            return {files: files, desktopCopy: false};
        },
        write: function(name, bytes) {
            return run('readwrite', function(store) { return store.put(bytes.slice(), name); });
        },
        remove: function(
            name) { return run('readwrite', function(store) { return store.delete(name); }); },
        replaceAll: function(files) {
            return run('readwrite', function(store) {
                store.clear();
                Object.keys(files).forEach(function(name) { store.put(files[name], name); });
            });
        },
    };
}

// The browser's own store for the page's folder.
async function substationsOwnStore() {
    if (navigator.storage && navigator.storage.getDirectory && window.FileSystemFileHandle &&
        FileSystemFileHandle.prototype.createWritable) {
        var root = await navigator.storage.getDirectory();
        return substationsHandleStore(await root.getDirectoryHandle('substations', {create: true}));
    }
    if (window.indexedDB) return substationsIndexedDbStore();
    return null;
}

// A writable folder: read whole at start, then every finished save of a
// data file is written through to the store.
//
// One copy works on a folder at a time, as on the desktop: a page holds the
// browser's lock on the folder (another tab of this browser on it opens it
// for viewing only), and a folder with a desktop copy's lock files in it
// (.substations-lock-*) opens for viewing only too.
async function substationsOpenStore(store, path) {
    var loaded = await store.load();
    var held = await substationsHoldFolder(path);
    if (loaded.desktopCopy || !held) return {kind: 0, files: loaded.files, path: path};
    return {
        kind: 1,
        files: loaded.files,
        path: path,
        writeThrough: async function(name) {
            try {
                await store.write(name, FS.readFile(SUBSTATIONS_FOLDER + '/' + name));
                return 1;
            } catch (e) {
                console.warn('writing ' + name + ': ' + e);
                return 0;
            }
        },
        removeThrough: async function(name) {
            try {
                await store.remove(name);
                return 1;
            } catch (e) {
                console.warn('removing ' + name + ': ' + e);
                return 0;
            }
        },
    };
}

// Takes the browser's lock on the folder for as long as the page lives;
// false when another page holds it. Without the Web Locks API, true.
async function substationsHoldFolder(path) {
    if (!navigator.locks) return true;
    return new Promise(function(resolve) {
        navigator.locks.request('substations-folder:' + path, {ifAvailable: true}, function(lock) {
            resolve(lock !== null);
            return lock === null ? null : new Promise(function() {});  // held until the page goes
        });
    });
}

async function substationsPickFolder() {
    var button = document.getElementById('pick');
    button.style.display = 'block';
    var folder = await new Promise(function(resolve, reject) {
        button.onclick = function() {
            window.showDirectoryPicker({mode: 'readwrite'}).then(resolve, function() {
                reject(new SubstationsFolderError('Папка данных не выбрана.'));
            });
        };
    });
    button.style.display = 'none';
    return substationsOpenStore(substationsHandleStore(folder), '/' + folder.name);
}

async function substationsLoadFolder() {
    var params = new URLSearchParams(window.location.search);
    if (params.has('folder')) return substationsLoadPublished(params.get('folder'));
    if (params.has('pick')) {
        if (!window.showDirectoryPicker)
            throw new SubstationsFolderError(
                'Этот браузер не умеет открывать папки компьютера.\n' +
                'Откройте страницу в Chromium, Chrome, Edge или Opera.');
        return substationsPickFolder();
    }
    var own = await substationsOwnStore();
    if (own === null)
        throw new SubstationsFolderError(
            'В этом браузере нет хранилища для папки данных:\n' +
            'откройте опубликованную папку (адрес ...?folder=) или другой браузер.');
    if (params.has('export')) {
        await substationsExportZip(own);
        return {kind: 'export'};
    }
    if (params.has('import')) await substationsImportZip(own);
    return substationsOpenStore(own, '/substations');
}

Module.preRun = Module.preRun || [];
Module.preRun.push(function() {
    addRunDependency('substations-folder');
    substationsLoadFolder().then(
        function(folder) {
            if (folder.kind === 'export') return;  // the page offers the zip and runs nothing
            // The runtime's own folders stay its own.
            SUBSTATIONS_FOLDER = /^\/(dev|tmp|proc|home)(\/|$)/.test(folder.path) ?
                '/web' + folder.path :
                folder.path;
            FS.mkdirTree(SUBSTATIONS_FOLDER);
            Object.keys(folder.files).forEach(function(name) {
                FS.writeFile(SUBSTATIONS_FOLDER + '/' + name, folder.files[name]);
            });
            FS.chdir(SUBSTATIONS_FOLDER);
            Module.substationsFolder = folder;
            removeRunDependency('substations-folder');
        },
        function(error) {
            substationsMessage(
                error instanceof SubstationsFolderError ?
                    error.message :
                    'Папку данных не удалось открыть: ' + error);
        });
});

function substationsEnded(status) {
    substationsMessage(
        status === 0 ? 'Работа с программой закончена.\nОбновите страницу, чтобы начать снова.' :
                       'Программа завершилась с ошибкой (' + status + ').\nОбновите страницу.');
}

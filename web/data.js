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
//
// PAGE.html?read-timeout=MS waits MS milliseconds (30 s without it) for each
// file of a published folder before the page gives up on the server; the
// tests shorten it that way.

// The folder's path in the page's memory, which the main screen's title
// shows: the published folder's path on the server, the picked folder's
// name, or /substations for the browser's own storage.
var SUBSTATIONS_FOLDER = '/substations';
var STATION_FILE_SIZE = 2308;

// Who this page is in the lock files it writes (src/platform/web/process.cpp):
// the user "browser" (a page does not know who sits at the PC), the host
// web-XXXXXX (this browser, the same on every visit) and the page's own
// number for the process. The page holds a browser lock named after its
// number while it is open, which is how a page of this browser tells a lock
// file of a page still open from one that a closed tab left behind.
var SUBSTATIONS_LOCK_PREFIX = '.substations-lock-';
// A browser that keeps nothing for the site gets a new name for each page:
// its closed tabs' lock files then look like another PC's, which the user is
// asked about, never like its own, which would be taken over unasked.
var substationsCopy = (function() {
    var made = 'web-' + (0x1000000 + Math.floor(Math.random() * 0xf000000)).toString(16).slice(-6);
    var host = made;
    try {
        var kept = localStorage.getItem('substations-browser');
        if (/^web-[0-9a-f]{6}$/.test(kept || ''))
            host = kept;
        else
            localStorage.setItem('substations-browser', made);
    } catch (e) {
        // none kept: this page's own name
    }
    var pid = 2 + Math.floor(Math.random() * 0x7ffffff0);
    if (navigator.locks)
        navigator.locks.request('substations-page:' + pid, function() {
            return new Promise(function() {});  // held while the page is open
        });
    return {user: 'browser', host: host, pid: pid};
})();

async function substationsCopyRuns(pid) {
    if (pid === substationsCopy.pid) return true;
    if (!navigator.locks) return true;  // cannot be told: taken for running
    var state = await navigator.locks.query();
    return state.held.some(function(lock) { return lock.name === 'substations-page:' + pid; });
}

// Lock files' texts are kept as strings of their bytes (one character a byte).
function substationsBytesText(bytes) {
    var text = '';
    for (var i = 0; i < bytes.length; ++i) text += String.fromCharCode(bytes[i]);
    return text;
}
function substationsTextBytes(text) {
    return Uint8Array.from(text, function(c) { return c.charCodeAt(0); });
}

function substationsOwnLockText(text) {
    return text.indexOf('\nhost=' + substationsCopy.host + '\n') >= 0 &&
        text.indexOf('\npid=' + substationsCopy.pid + '\n') >= 0;
}

function substationsMessage(text) {
    var box = document.getElementById('message');
    if (box) {
        box.textContent = text;
        box.style.display = 'block';
    }
    document.title = 'Схема электрических цепей';
}

function SubstationsFolderError(text) { this.message = text; }

// What the page says while a folder is being read, before the program has
// a screen to say anything on.
function substationsProgress(text) {
    var line = document.getElementById('progress');
    if (!line) return;
    line.textContent = text || '';
    line.style.display = text ? 'block' : 'none';
}

// How many of the page's calls the program is waiting for now (the storage
// writing a file, the lock files being brought up to date): while it waits
// it is in the middle of a save, and the page hands it nothing else to do.
var substationsBusy = 0;
async function substationsWaiting(promise) {
    ++substationsBusy;
    try {
        return await promise;
    } finally {
        --substationsBusy;
    }
}

var SUBSTATIONS_READ_TIMEOUT_MS =
    Math.min(600000, Number(new URLSearchParams(window.location.search).get('read-timeout')) || 30000);

// One file of a published folder: its bytes, null when the server has no
// such file (404), an error for anything else, an error page included.
// A server that has not given the whole file within the read timeout is
// given up on: the page says so, and the program does not start.
async function substationsFetch(base, name) {
    var names = [name, name.toUpperCase()];
    var tooLong = function() {
        return new SubstationsFolderError(
            'Сервер не отдал файл ' + name + ' за ' + Math.round(SUBSTATIONS_READ_TIMEOUT_MS / 1000) +
            ' с: он перегружен или недоступен.\nОбновите страницу позже. Программа не запущена.');
    };
    for (var i = 0; i < names.length; ++i) {
        var response;
        var abort = new AbortController();
        var timer = setTimeout(function() { abort.abort(); }, SUBSTATIONS_READ_TIMEOUT_MS);
        try {
            response = await fetch(new URL(names[i], base), {cache: 'no-cache', signal: abort.signal});
            var body = new Uint8Array(await response.arrayBuffer());
        } catch (e) {
            if (abort.signal.aborted) throw tooLong();
            throw new SubstationsFolderError('Сервер не отвечает: файл ' + name + ' не получен.');
        } finally {
            clearTimeout(timer);
        }
        if (response.status === 404 || response.status === 410) continue;
        if (!response.ok)
            throw new SubstationsFolderError(
                'Сервер не отдал файл ' + name + ' (ответ ' + response.status + ').');
        var bytes = body;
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

// The files are counted on the page while they come: first the register and
// the instruction list, which name the rest.
async function substationsLoadPublished(url) {
    var base = new URL(url.endsWith('/') ? url : url + '/', document.baseURI);
    var files = {};
    var path = decodeURIComponent(base.pathname).replace(/\/+$/, '');
    var started = Date.now();
    var done = 0, total = 0;
    var tell = function() {
        var slow = Date.now() - started > 5000 ? ' Сервер отвечает медленно.' : '';
        substationsProgress(total ? 'Чтение папки… ' + done + ' из ' + total + ' файлов.' + slow :
                                    'Чтение папки…' + slow);
    };
    var ticker = setInterval(tell, 1000);
    tell();
    try {
        return await substationsReadPublished(base, path, files, function(count) {
            if (count) total = count; else ++done;
            tell();
        });
    } finally {
        clearInterval(ticker);
    }
}

async function substationsReadPublished(base, path, files, counted) {
    var stations = await substationsFetch(base, 'stations.x');
    if (stations === null)
        throw new SubstationsFolderError(
            'В опубликованной папке ' + base.pathname + ' нет списка подстанций (stations.x).');
    files['stations.x'] = stations;
    // The history, where the folder carries one, is read beside the rest.
    var historyProbe = substationsHistoryProbe(base, files);
    var wanted = substationsSchemeNames(stations);
    counted(wanted.length + 2);
    counted();
    var menu = await substationsFetch(base, 'instruct.mnu');
    counted();
    if (menu !== null) {
        files['instruct.mnu'] = menu;
        wanted = wanted.concat(substationsInstructionNames(menu));
        counted(wanted.length + 2);
    }
    var got = await Promise.all(wanted.map(async function(name) {
        var bytes = await substationsFetch(base, name);
        counted();
        return bytes;
    }));
    wanted.forEach(function(name, i) {
        if (got[i] !== null) files[name] = got[i];
    });
    var history = await historyProbe;
    return {kind: 0, files: files, path: path || '/' + base.host, history: history};
}

// Where a writable folder's files are kept: a folder of the browser's file
// system (a picked one or the origin-private one), or, in browsers whose
// file system cannot write files (no writable streams), the browser's
// IndexedDB. Each store reads the whole folder, lists its files' names,
// reads one file, writes one file so that the old bytes stay until the new
// ones are whole (the writable stream replaces the file when it is closed;
// an IndexedDB transaction is all or nothing), and removes one. The browser's
// own folder is also replaced whole, in one step (substationsOwnStore).
//
// A data file is replaced only while it is still the file the page read
// there (`replace`): its bytes are compared just before the replacement and
// again right after it. Another copy's version found there is never written
// over. In IndexedDB the comparison and the write are one transaction; in a
// folder the file is read once more just before the stream is closed, and
// once after, so that a version another copy wrote while the stream was open
// is seen, and one that it wrote right after this one is too.
//
// PAGE.html?slow-save=MS holds each file's writable stream open for MS
// milliseconds before it is closed, and says so in Module.substationsSaving
// meanwhile: the tests close the page inside a save that way. The bytes
// written stay the same.
var SUBSTATIONS_SLOW_SAVE =
    Math.min(60000, Number(new URLSearchParams(window.location.search).get('slow-save')) || 0);

async function substationsSlowSave(name) {
    // The data files only: the lock files and the history's files go at once.
    if (SUBSTATIONS_SLOW_SAVE <= 0 || name.startsWith('.') || name.indexOf('/') >= 0) return;
    Module.substationsSaving = name;
    await new Promise(function(resolve) { setTimeout(resolve, SUBSTATIONS_SLOW_SAVE); });
    Module.substationsSaving = null;
}

// Whether two states of a file are the same: both missing (null), or the
// same bytes.
function substationsSameFile(a, b) {
    return a === null || b === null ? a === b : substationsSameBytes(a, b);
}

// What the browser answers when a folder does not let the page write it.
function substationsWriteRefused(e) {
    return e && (e.name === 'NoModificationAllowedError' || e.name === 'NotAllowedError');
}

function substationsHandleStore(folder) {
    // A name with a folder in it ("history/7.txt") is a file of that folder
    // of the data folder (web/history.js), made with its first file.
    var place = async function(name, create) {
        var slash = name.indexOf('/');
        if (slash < 0) return {dir: folder, base: name};
        return {
            dir: await folder.getDirectoryHandle(name.slice(0, slash), {create: create}),
            base: name.slice(slash + 1)
        };
    };
    var fileHandle = async function(name, create) {
        var at = await place(name, create);
        return at.dir.getFileHandle(at.base, {create: create});
    };
    var write = async function(name, bytes) {
        var handle = await fileHandle(name, true);
        var stream = await handle.createWritable();
        await stream.write(bytes);
        await substationsSlowSave(name);
        await stream.close();
    };
    // The file's bytes, null when there is none.
    var read = async function(name) {
        try {
            var file = await (await fileHandle(name, false)).getFile();
            return new Uint8Array(await file.arrayBuffer());
        } catch (e) {
            if (e.name === 'NotFoundError') return null;
            throw e;
        }
    };
    var remove = async function(name) {
        try {
            var at = await place(name, false);
            await at.dir.removeEntry(at.base);
        } catch (e) {
            if (e.name !== 'NotFoundError') throw e;
        }
    };
    return {
        load: async function() {
            var files = {};
            var locks = {};
            var desktopCopy = false;
            var unreadable = [];
            for await (var entry of folder.values()) {
                if (entry.kind === 'directory' && substationsHistoryName(entry.name))
                    await substationsHistoryLoad(entry, files, unreadable);
                if (entry.kind !== 'file') continue;
                var bytes = null;
                if (entry.name.startsWith(SUBSTATIONS_LOCK_PREFIX)) {
                    desktopCopy = true;
                    locks[entry.name] = await substationsLockText(entry);
                }
                // Dot files are the lock files; a .crswap file is the browser's
                // own, what is left of a write that a closed page cut short.
                if (entry.name.startsWith('.') || entry.name.endsWith('.crswap')) continue;
                files[entry.name] = new Uint8Array(await (await entry.getFile()).arrayBuffer());
            }
            return {files: files, locks: locks, desktopCopy: desktopCopy, unreadable: unreadable};
        },
        // A file's size and time, without its bytes; null when there is none.
        look: async function(name) {
            try {
                var file = await (await fileHandle(name, false)).getFile();
                return {size: file.size, lastModified: file.lastModified};
            } catch (e) {
                if (e.name === 'NotFoundError') return null;
                throw e;
            }
        },
        // An empty folder of the data folder goes; one that holds anything stays.
        removeFolder: function(name) { return folder.removeEntry(name); },
        // One lock file's text, null when there is none.
        readLock: async function(name) {
            try {
                return await substationsLockText(await folder.getFileHandle(name));
            } catch (e) {
                if (e.name === 'NotFoundError') return null;
                throw e;
            }
        },
        // The folder's lock files: { name: text }.
        readLocks: async function() {
            var locks = {};
            for await (var entry of folder.values()) {
                if (entry.kind === 'file' && entry.name.startsWith(SUBSTATIONS_LOCK_PREFIX))
                    locks[entry.name] = await substationsLockText(entry);
            }
            return locks;
        },
        write: write,
        read: read,
        list: async function() {
            var names = [];
            for await (var entry of folder.values())
                if (entry.kind === 'file') names.push(entry.name);
            return names;
        },
        // Writes `bytes` under the name where the folder's file is still
        // `expected` (null: none); true when they are there after it.
        replace: async function(name, bytes, expected) {
            var now = await read(name);
            if (substationsSameBytes(now, bytes)) return true;
            if (!substationsSameFile(now, expected)) return false;
            // A new file is there, empty, from here on, until the stream's
            // close puts the bytes in.
            var stream = await (await fileHandle(name, true)).createWritable();
            var closed = false;
            try {
                await stream.write(bytes);
                await substationsSlowSave(name);
                var before = await read(name);
                if (!(substationsSameFile(before, expected) ||
                      (now === null && before !== null && before.length === 0)))
                    return false;
                await stream.close();
                closed = true;
            } finally {
                if (!closed) {
                    await stream.abort().catch(function() {});
                    // The empty file made for the stream goes; another copy's does not.
                    var left =
                        now === null ? await read(name).catch(function() { return null; }) : null;
                    if (left !== null && left.length === 0) await remove(name).catch(function() {});
                }
            }
            return substationsSameBytes(await read(name), bytes);
        },
        remove: remove,
        // Whether the folder takes a new file of the page's: a folder the
        // browser may read but not write takes none, nor lets the page write
        // any file (the browser's stream writes beside the file first).
        takesNewFiles: async function() {
            var probe = '.substations-save-' + substationsCopy.host + '-' + substationsCopy.pid + '-0.tmp';
            try {
                await folder.getFileHandle(probe, {create: true});
            } catch (e) {
                if (substationsWriteRefused(e)) return false;
                throw e;
            }
            await remove(probe).catch(function() {});
            return true;
        },
    };
}

async function substationsLockText(entry) {
    try {
        return substationsBytesText(new Uint8Array(await (await entry.getFile()).arrayBuffer()));
    } catch (e) {
        if (e.name === 'NotFoundError') return null;  // gone meanwhile
        throw e;
    }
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
        read: async function(name) {
            var value = await run('readonly', function(store) { return store.get(name); });
            return value === undefined ? null : new Uint8Array(value);
        },
        list: function() {
            return run('readonly', function(store) { return store.getAllKeys(); });
        },
        // The look and the write in one transaction, which no other tab's
        // transaction on the store runs beside.
        replace: function(name, bytes, expected) {
            return run('readwrite', function(store) {
                var answer = {result: false};
                var get = store.get(name);
                get.onsuccess = function() {
                    var now = get.result === undefined ? null : new Uint8Array(get.result);
                    if (!substationsSameBytes(now, bytes) && !substationsSameFile(now, expected)) return;
                    store.put(bytes.slice(), name);
                    answer.result = true;
                };
                return answer;
            });
        },
        remove: function(
            name) { return run('readwrite', function(store) { return store.delete(name); }); },
        // One transaction: the old files until the new ones are all in.
        replaceAll: function(files) {
            return run('readwrite', function(store) {
                store.clear();
                Object.keys(files).forEach(function(name) { store.put(files[name], name); });
            });
        },
    };
}

// The browser's own store for the page's folder. In the origin's file
// system it is the folder "substations", or the one that the file
// "substations.folder" names. A folder brought in as a zip is written into a
// new folder beside the old one; the name file, which its writable stream
// replaces whole when it is closed, then switches to it in one step, and only
// then does the old folder go. A page closed, a quota reached or a failure
// anywhere on the way leaves the old folder as it was; the half-written new
// one goes at the next opening (tidy).
var SUBSTATIONS_OWN_NAME_FILE = 'substations.folder';

async function substationsOwnStore() {
    if (navigator.storage && navigator.storage.getDirectory && window.FileSystemFileHandle &&
        FileSystemFileHandle.prototype.createWritable) {
        var root = await navigator.storage.getDirectory();
        var current = await substationsOwnFolderName(root);
        var store = substationsHandleStore(await root.getDirectoryHandle(current, {create: true}));
        store.replaceAll = async function(files) {
            var fresh = 'substations-' + Date.now().toString(36) +
                Math.floor(Math.random() * 0x100000).toString(36);
            var next = substationsHandleStore(await root.getDirectoryHandle(fresh, {create: true}));
            for (var name of Object.keys(files)) await next.write(name, files[name]);
            var pointer = await (await root.getFileHandle(SUBSTATIONS_OWN_NAME_FILE, {create: true}))
                              .createWritable();
            await pointer.write(new TextEncoder().encode(fresh));
            await pointer.close();
            current = fresh;
            await store.tidy();
        };
        // Removes every folder of the page's but the current one.
        store.tidy = async function() {
            var gone = [];
            for await (var entry of root.values()) {
                if (entry.kind === 'directory' && entry.name !== current &&
                    /^substations(-[0-9a-z]+)?$/.test(entry.name))
                    gone.push(entry.name);
            }
            for (var i = 0; i < gone.length; ++i) {
                try {
                    await root.removeEntry(gone[i], {recursive: true});
                } catch (e) {
                    console.warn('removing ' + gone[i] + ': ' + e);
                }
            }
        };
        return store;
    }
    if (window.indexedDB) return substationsIndexedDbStore();
    return null;
}

async function substationsOwnFolderName(root) {
    try {
        var file = await (await root.getFileHandle(SUBSTATIONS_OWN_NAME_FILE)).getFile();
        var name = (await file.text()).trim();
        if (/^substations(-[0-9a-z]+)?$/.test(name)) return name;
    } catch (e) {
        if (e.name !== 'NotFoundError') throw e;
    }
    return 'substations';
}

// The browser's own folder always holds its register once anything is in
// it: the program writes the register before any scheme, and a zip comes in
// whole or not at all. Files without it are what is left of a folder broken
// by other means; they are not taken for an empty register.
function substationsCheckOwnFolder(files) {
    var names = Object.keys(files);
    if (names.length === 0 ||
        names.some(function(n) { return n.toLowerCase() === 'stations.x'; }))
        return;
    throw new SubstationsFolderError(
        'Папка данных в браузере повреждена: в ней нет списка подстанций (stations.x),\n' +
        'хотя есть другие файлы (' + names.sort().join(', ') + ').\n' +
        'Программа не запущена, ничего не записано. Загрузите папку из zip-архива:\n' +
        'адрес страницы с ?import.');
}

// A writable folder: read whole at start, then every finished save of a
// data file is written through to the store.
//
// One copy works on a folder at a time, as on the desktop: a page holds the
// browser's lock on the folder (another tab of this browser on it opens it
// for viewing only). The browser's own folder, which no desktop copy can
// reach, opens for viewing only when lock files (.substations-lock-*) stand
// in it all the same.
//
// A picked folder may be another PC's or a network drive that desktop copies
// work on. There the page takes part in the desktop's lock protocol: the
// folder's lock files are brought into the page's memory with the data
// files, so that the program judges them as a desktop copy does (who holds
// the register or a scheme, since when, whether to take it over), and the
// lock files the program makes and removes go out to the folder (see
// substationsLockMirror).
//
// `key` names the folder itself for the browser's lock (substationsFolderKey),
// whatever its name.
//
// What the folder has is known for each data file (`stored`): the bytes read
// at start, then those of each save written through and of each read of the
// folder's file again (freshen). Another copy (a desktop copy of a shared
// folder, or another tab where the browser has no locks to keep tabs apart)
// may write the folder meanwhile: a save writes a file only while the
// folder's file is still the one `stored` names, and the program, told
// otherwise, keeps its version beside it as a conflict copy. What the page
// has written into its memory at a session's end (substationsPageEnd) is
// written to the folder afterwards, where it differs from that, on the same
// condition.
//
// A picked folder that takes no new file of the page's (one the browser may
// read but not write) is read-only in the page's memory as well (readOnly),
// so that the program shows it for viewing only and pretends no lock.
async function substationsOpenStore(store, path, key, shared) {
    var loaded = await store.load();
    if (!shared) substationsCheckOwnFolder(loaded.files);
    var held = await substationsHoldFolder(key);
    if ((loaded.desktopCopy && !shared) || !held) return {kind: 0, files: loaded.files, path: path};
    if (store.tidy) await store.tidy();
    var readOnly = shared && !(await store.takesNewFiles());
    var mirror = shared ? substationsLockMirror(store, loaded.locks) : null;
    var stored = Object.assign({}, loaded.files);
    return {
        kind: 1,
        files: loaded.files,
        locks: shared ? loaded.locks : {},
        path: path,
        readOnly: readOnly,
        syncLocks: mirror,
        unreadable: loaded.unreadable || [],
        store: store,
        stored: stored,
        historyLooks: {},
        later: [],
        writing: {},
        throughLater: function(name, remove, conflictName) {
            this.later.push({name: name, remove: remove, conflictName: conflictName});
        },
        // Whether a file the program has written is not in the folder yet.
        unwritten:
            function() { return Object.keys(this.writing).length > 0 || substationsBusy > 0; },
        // Writes what the page's end left in `later`; what is the same as the
        // folder's is left alone.
        // One after another, in the order the program wrote them: a change's
        // record and the version it keeps reach the folder before the data
        // file that the change replaces.
        writeLater: function() {
            var self = this;
            var later = this.later.filter(function(item) {
                var path = SUBSTATIONS_FOLDER + '/' + item.name;
                return !(
                    item.remove ? !(item.name in stored) :
                                  FS.analyzePath(path).exists &&
                            substationsSameBytes(FS.readFile(path), stored[item.name]));
            });
            this.later = [];
            later.forEach(function(item) { self.writing[item.name] = true; });
            later.reduce(function(before, item) {
                return before.then(function() {
                    return (item.remove ? self.removeThrough(item.name) :
                                          self.writeThrough(item.name))
                        .then(function(written) {
                            // A history file meets another version only where another
                            // copy wrote the history meanwhile: that one stays.
                            if (written === SUBSTATIONS_MET_ANOTHER_VERSION && item.conflictName)
                                return self.keepBeside(item.name, item.conflictName);
                        })
                        .catch(function(e) { console.warn('keeping ' + item.name + ': ' + e); })
                        .finally(function() { delete self.writing[item.name]; });
                });
            }, Promise.resolve());
        },
        // A write at a page's end that met another version: the program
        // does not wait for it, so the page itself keeps the program's
        // version beside the folder's under the first free conflict copy name
        // (`first`, numbered in its last two digits), says so on the bar, and
        // takes the folder's version into its memory, where the program's
        // next save of the name meets it as a conflict.
        keepBeside: async function(name, first) {
            var ours = FS.readFile(SUBSTATIONS_FOLDER + '/' + name);
            var taken = (await store.list()).concat(FS.readdir(SUBSTATIONS_FOLDER)).map(function(n) {
                return n.toLowerCase();
            });
            var kept = '';
            for (var k = 1; k <= 99 && !kept; ++k) {
                var candidate = first.slice(0, -2) + ('0' + k).slice(-2);
                if (taken.indexOf(candidate.toLowerCase()) < 0 && (await store.replace(candidate, ours, null)))
                    kept = candidate;
            }
            if (kept) {
                substationsPutInMemory(kept, ours, readOnly);
                stored[kept] = ours;
            }
            var theirs = await store.read(name);
            substationsPutInMemory(name, theirs, readOnly);
            if (theirs === null)
                delete stored[name];
            else
                stored[name] = theirs;
            var note = document.getElementById('bar-note');
            if (note)
                note.textContent = 'Файл ' + name + ' не записан поверх другой версии: его изменила ' +
                    'другая копия программы. ' + (kept ? 'Ваша версия сохранена как ' + kept + '.' :
                                                         'Сохранить вашу версию рядом нельзя.');
        },
        // Reads the folder's files of one name (every spelling) into the
        // page's memory; 0 when the folder did not answer. A file being
        // written at a page's end is left to that write.
        freshen: async function(name) {
            if (this.stopped) return 1;
            try {
                var key = name.toLowerCase();
                var kin = function(n) { return n.toLowerCase() === key; };
                var there = (await store.list()).filter(kin);
                var names = there.concat(FS.readdir(SUBSTATIONS_FOLDER).filter(function(n) {
                    return kin(n) && there.indexOf(n) < 0;
                }));
                for (var n of names) {
                    if (this.writing[n]) continue;
                    var bytes = there.indexOf(n) >= 0 ? await store.read(n) : null;
                    substationsPutInMemory(n, bytes, readOnly);
                    if (bytes === null)
                        delete stored[n];
                    else
                        stored[n] = bytes;
                }
                return 1;
            } catch (e) {
                console.warn('reading ' + name + ': ' + e);
                return 0;
            }
        },
        // 1 when the file is in the folder, SUBSTATIONS_MET_ANOTHER_VERSION
        // when the folder holds another version than the page read (nothing
        // is written over it), 0 when the write failed.
        writeThrough: async function(name) {
            if (this.stopped) return 0;
            try {
                // Never over a file whose lock another copy holds now.
                if (mirror) {
                    await mirror();
                    var lock = SUBSTATIONS_FOLDER + '/' + SUBSTATIONS_LOCK_PREFIX + name;
                    if (FS.analyzePath(lock).exists &&
                        !substationsOwnLockText(substationsBytesText(FS.readFile(lock))))
                        throw new Error('the lock of ' + name + ' is another copy\'s now');
                }
                var bytes = FS.readFile(SUBSTATIONS_FOLDER + '/' + name);
                if (!(await store.replace(name, bytes, name in stored ? stored[name] : null)))
                    return SUBSTATIONS_MET_ANOTHER_VERSION;
                stored[name] = bytes;
                return 1;
            } catch (e) {
                console.warn('writing ' + name + ': ' + e);
                return 0;
            }
        },
        removeThrough: async function(name) {
            try {
                await store.remove(name);
                delete stored[name];
                return 1;
            } catch (e) {
                console.warn('removing ' + name + ': ' + e);
                return 0;
            }
        },
    };
}

// The answer of a write through that found another version in the folder
// (src/platform/web/web_files.cpp).
var SUBSTATIONS_MET_ANOTHER_VERSION = 2;

// Puts a folder's file into the page's memory (null: takes it out). A folder
// that is read-only in memory keeps its files read-only there.
function substationsPutInMemory(name, bytes, readOnly) {
    var path = SUBSTATIONS_FOLDER + '/' + name;
    var checks = FS.ignorePermissions;
    FS.ignorePermissions = true;
    try {
        if (bytes === null) {
            if (FS.analyzePath(path).exists) FS.unlink(path);
        } else {
            FS.writeFile(path, bytes);
            if (readOnly) FS.chmod(path, 0o444);
        }
    } finally {
        FS.ignorePermissions = checks;
    }
}

function substationsSameBytes(a, b) {
    if (!a || !b || a.length !== b.length) return false;
    for (var i = 0; i < a.length; ++i)
        if (a[i] !== b[i]) return false;
    return true;
}

// Brings the lock files of the page's memory and of the folder together;
// returns the function that does it (one pass at a time). For each
// lock file name it knows the text both sides had when they last agreed: the
// side that changed since then is copied to the other. When both changed,
// the folder wins: another copy made or took over that lock, and the
// program, finding its lock file's text changed, writes nothing more under
// it. An empty file in the page is one the program is writing: left alone.
function substationsLockMirror(store, agreed) {
    agreed = Object.assign({}, agreed);
    var running = null;
    var memoryLocks = function() {
        var locks = {};
        FS.readdir(SUBSTATIONS_FOLDER).forEach(function(name) {
            if (!name.startsWith(SUBSTATIONS_LOCK_PREFIX)) return;
            var path = SUBSTATIONS_FOLDER + '/' + name;
            if (!FS.isFile(FS.stat(path).mode)) return;
            locks[name] = substationsBytesText(FS.readFile(path));
        });
        return locks;
    };
    var once = async function() {
        var folder = await store.readLocks();
        var memory = memoryLocks();
        var out = [];
        Object.keys(Object.assign({}, folder, memory, agreed)).forEach(function(name) {
            var f = name in folder ? folder[name] : null;
            var m = name in memory ? memory[name] : null;
            var a = name in agreed ? agreed[name] : null;
            if (f === m) {
                if (f === null) delete agreed[name]; else agreed[name] = f;
            } else if (m !== a && f === a) {
                if (m === '') return;
                out.push(substationsPushLock(store, name, a, m).then(function(pushed) {
                    if (!pushed) return;
                    if (m === null) delete agreed[name]; else agreed[name] = m;
                }));
            } else {
                // Readable and writable even in a read-only folder: the program
                // opens lock files to read them, and makes none there.
                substationsPutInMemory(name, f === null ? null : substationsTextBytes(f), false);
                if (f === null) delete agreed[name]; else agreed[name] = f;
            }
        });
        await Promise.all(out);
    };
    // A call while a pass runs waits for one more pass after it, so that
    // what it finds is what was there when it was asked; calls meanwhile
    // share that pass.
    var queued = null;
    var start = function() {
        var pass = once()
                       .catch(function(e) { console.warn('lock files: ' + e); })
                       .finally(function() {
                           if (running === pass) running = null;
                       });
        running = pass;
        return pass;
    };
    return function() {
        if (!running) return start();
        if (!queued)
            queued = running.then(function() {
                queued = null;
                return start();
            });
        return queued;
    };
}

// Puts the page's lock file `text` (null: none) into the folder, where the
// folder still has `was` there: looked at again at once, so that a lock file
// another copy has only just made is not written over (the next look finds
// it and the folder wins). False when it was not put there.
async function substationsPushLock(store, name, was, text) {
    // A test sets this to act as another copy between the two looks.
    if (window.substationsBeforeLockPush) await window.substationsBeforeLockPush(name);
    if ((await store.readLock(name)) !== was) return false;
    if (text === null)
        await store.remove(name);
    else
        await store.write(name, substationsTextBytes(text));
    return true;
}

// Takes the browser's lock on the folder for as long as the page lives;
// false when another page holds it. Without the Web Locks API, true.
// Asked again for a folder it holds, true. `key` names the folder itself
// (substationsFolderKey), never by its name: two folders of one name are
// two folders.
var substationsHeldFolders = {};
async function substationsHoldFolder(key) {
    if (!navigator.locks) return true;
    if (substationsHeldFolders[key]) return true;
    return new Promise(function(resolve) {
        navigator.locks.request('substations-folder:' + key, {ifAvailable: true}, function(lock) {
            if (lock !== null) substationsHeldFolders[key] = true;
            resolve(lock !== null);
            return lock === null ? null : new Promise(function() {});  // held until the page goes
        });
    });
}

// The browser's own folder is one folder, whatever it is called inside.
var SUBSTATIONS_OWN_KEY = 'own';

// A picked folder's key: the number under which the browser keeps its
// handle (IndexedDB "substations-folders"). Each pick looks for a kept
// handle of the same folder (isSameEntry) and takes its number, or keeps the
// new handle under a new number; one page at a time does so. A browser that
// keeps nothing gives each pick a key of its own, and the lock files in the
// folder still keep two pages apart.
async function substationsFolderKey(handle) {
    var single = 'picked-' + substationsCopy.pid + '-' + Math.random().toString(36).slice(2);
    if (!window.indexedDB || !navigator.locks) return single;
    try {
        return await navigator.locks.request('substations-folder-keys', async function() {
            var db = await new Promise(function(resolve, reject) {
                var request = indexedDB.open('substations-folders', 1);
                request.onupgradeneeded = function() {
                    request.result.createObjectStore('folders', {autoIncrement: true});
                };
                request.onsuccess = function() { resolve(request.result); };
                request.onerror = function() { reject(request.error); };
            });
            var ask = function(mode, work) {
                return new Promise(function(resolve, reject) {
                    var t = db.transaction('folders', mode);
                    var request = work(t.objectStore('folders'));
                    t.oncomplete = function() { resolve(request.result); };
                    t.onerror = t.onabort = function() { reject(t.error); };
                });
            };
            try {
                var keys = await ask('readonly', function(s) { return s.getAllKeys(); });
                var kept = await ask('readonly', function(s) { return s.getAll(); });
                for (var i = 0; i < kept.length; ++i) {
                    if (kept[i] && kept[i].handle && (await kept[i].handle.isSameEntry(handle)))
                        return 'picked-' + keys[i];
                }
                return 'picked-' + (await ask('readwrite', function(s) { return s.add({handle: handle}); }));
            } finally {
                db.close();
            }
        });
    } catch (e) {
        console.warn('the folder\'s key: ' + e);
        return single;
    }
}

// The button stays until a folder is chosen and the page may edit it: a
// dialog closed without one, or a question answered no, says so beside the
// button, and the button can be pressed again.
async function substationsPickFolder() {
    var button = document.getElementById('pick');
    var note = document.getElementById('pick-note');
    button.style.display = 'block';
    var folder = await new Promise(function(resolve) {
        button.onclick = function() {
            note.style.display = 'none';
            window.showDirectoryPicker({mode: 'readwrite'}).then(resolve, function(e) {
                note.textContent = e && e.name === 'AbortError' ?
                    'Папка данных не выбрана или запись в неё не разрешена.\n' +
                        'Нажмите кнопку, чтобы выбрать папку снова.' :
                    'Папку не удалось открыть: ' + e;
                note.style.display = 'block';
            });
        };
    });
    button.style.display = 'none';
    note.style.display = 'none';
    return substationsOpenStore(substationsHandleStore(folder), '/' + folder.name,
                                await substationsFolderKey(folder), true);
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
    if (params.has('import')) {
        // Never under the feet of another tab that works on the folder.
        if (!(await substationsHoldFolder(SUBSTATIONS_OWN_KEY)))
            throw new SubstationsFolderError(
                'Архив не принят: папка данных в браузере открыта в другой вкладке.\n' +
                'Закройте её и загрузите архив снова. Ничего не записано.');
        await substationsImportZip(own);
        own = await substationsOwnStore();  // the folder the zip went into
    }
    var folder = await substationsOpenStore(own, '/substations', SUBSTATIONS_OWN_KEY, false);
    folder.ownStore = own;
    return folder;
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
                substationsHistoryFolderFor(name);
                FS.writeFile(SUBSTATIONS_FOLDER + '/' + name, folder.files[name]);
            });
            substationsHistoryStart(folder);
            Object.keys(folder.locks || {}).forEach(function(name) {
                if (folder.locks[name] !== null)
                    FS.writeFile(SUBSTATIONS_FOLDER + '/' + name, substationsTextBytes(folder.locks[name]));
            });
            // A folder the page may not write is read-only in its memory too:
            // the program makes no lock file or temporary file there, and
            // shows the files without changing them.
            if (folder.readOnly) {
                Object.keys(folder.files).forEach(function(name) {
                    FS.chmod(SUBSTATIONS_FOLDER + '/' + name, 0o444);
                });
                substationsHistoryReadOnly();
                FS.chmod(SUBSTATIONS_FOLDER, 0o555);
            }
            if (folder.syncLocks) {
                // Other copies' locks come and go while the page works; the
                // page's own go when it is closed, where the browser lets it.
                folder.lockWatch = setInterval(folder.syncLocks, 500);
                window.addEventListener('pagehide', folder.syncLocks);
            }
            if (typeof ENV !== 'undefined') ENV.USER = ENV.LOGNAME = substationsCopy.user;
            FS.chdir(SUBSTATIONS_FOLDER);
            Module.substationsFolder = folder;
            substationsProgress('');
            substationsShowBar(folder, folder.ownStore);
            substationsRunning = true;
            document.getElementById('canvas').focus();
            removeRunDependency('substations-folder');
        },
        function(error) {
            substationsProgress('');
            substationsMessage(
                error instanceof SubstationsFolderError ?
                    error.message :
                    'Папку данных не удалось открыть: ' + error);
        });
});

// Whether the program runs: the page hands it work only then.
var substationsRunning = false;

// The program's exit status 3 says that not everything was written; the
// program has told which files before it ended.
var SUBSTATIONS_EXIT_NOT_ALL_WRITTEN = 3;

async function substationsEnded(status) {
    substationsRunning = false;
    var folder = Module.substationsFolder;
    if (folder && folder.syncLocks) {
        clearInterval(folder.lockWatch);
        await folder.syncLocks();  // its lock files go
    }
    var again = '\nОбновите страницу, чтобы начать снова.';
    var params = new URLSearchParams(window.location.search);
    var text = 'Работа с программой закончена.' + again;
    if (status === SUBSTATIONS_EXIT_NOT_ALL_WRITTEN)
        text = !folder || folder.kind !== 0 ?
            'Работа с программой закончена, но не всё записано:\n' +
                'изменения, о которых сказала программа, в папке не сохранены.' + again :
            params.has('folder') ?
            'Работа с программой закончена. Изменения не записаны:\n' +
                'опубликованная папка открыта только для просмотра.' + again :
            'Работа с программой закончена. Изменения не записаны:\n' +
                'папка была открыта только для просмотра (её держит другая копия программы).' +
                again;
    else if (status !== 0)
        text = 'Программа завершилась с ошибкой (' + status + ').' + again;
    substationsMessage(text);
}

// The page hidden (another tab, the window minimised) or being left: what
// a session's end would write is written now, as the desktop does when the
// system ends its session, and the program goes on. Its saves land in the
// page's memory at once; the folder gets them a moment later, where the
// browser still lets the page write. True while something the program has
// written is not in the folder yet: a save under way, or one just started.
// While the program waits for a save of its own, nothing more is asked of it.
function substationsPageEnd() {
    var folder = Module.substationsFolder;
    if (!substationsRunning || !folder || folder.kind !== 1 || folder.stopped) return false;
    if (substationsBusy === 0) {
        try {
            Module._substations_save_for_page_end();
        } catch (e) {
            console.warn('saving at the page\'s end: ' + e);
        }
        folder.writeLater();
    }
    return folder.unwritten();
}

// Leaving the page while something is not written asks first (the browser's
// own question); the writing goes on meanwhile.
window.addEventListener('beforeunload', function(event) {
    if (!substationsPageEnd()) return;
    event.preventDefault();
    event.returnValue = '';
});
window.addEventListener('pagehide', substationsPageEnd);
document.addEventListener('visibilitychange', function() {
    if (document.visibilityState === 'hidden') substationsPageEnd();
});

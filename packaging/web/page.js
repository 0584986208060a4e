// Starts Pinnuvo in the page and says, in Italian, what a pupil or a teacher
// needs to know when it cannot start or has ended. Keeps nothing but the
// page's own files, which its service worker holds for a start with no
// network: no cookie, no storage, no request but for the page's own files.
'use strict';

(function () {
    const notice = document.getElementById('notice');
    const message = document.getElementById('message');
    const restart = document.getElementById('restart');
    const screen = document.getElementById('screen');

    function showNotice(text, canRestart) {
        message.textContent = text;
        restart.hidden = !canRestart;
        screen.hidden = true;
        notice.hidden = false;
        if (canRestart)
            restart.focus();
    }

    restart.addEventListener('click', () => location.reload());

    // A tap on a window that a modal window blocks gives the keyboard's
    // focus to that window, or to the page itself, where no key reaches the
    // program: it goes back to the window the program has active, so that
    // the keys and the switches go on working.
    function keepKeyboard() {
        const root = document.getElementById('qt-shadow-container')?.shadowRoot;
        if (screen.hidden || !root)
            return;
        const active = root.querySelector('.qt-window:not(.inactive) canvas.qt-window-content');
        const focused = root.activeElement;
        const lost = document.activeElement === document.body ||
            (focused?.matches('canvas.qt-window-content') && focused.closest('.qt-window.inactive'));
        if (active && lost)
            active.focus();
    }
    for (const event of ['pointerup', 'mouseup', 'focusin', 'focusout'])
        document.addEventListener(event, () => setTimeout(keepKeyboard, 0), true);

    // Qt mirrors each control of the program as an element with its name
    // and description, for a reader's own browsing of the page, once a
    // hidden button in a window is pressed: it is pressed for the pupil as
    // soon as it appears, once the window has been drawn, so that building
    // the mirror does not hold up the window's first frame.
    function mirrorControlsForReaders() {
        const root = document.getElementById('qt-shadow-container')?.shadowRoot;
        if (!root)
            return;
        let pending = false;
        const pressAfterNextFrame = () => {
            if (pending)
                return;
            pending = true;
            requestAnimationFrame(() => setTimeout(() => {
                pending = false;
                for (const button of root.querySelectorAll('button.hidden-visually-read-by-screen-reader'))
                    button.click();
            }, 0));
        };
        new MutationObserver(pressAfterNextFrame).observe(root, {childList: true, subtree: true});
        pressAfterNextFrame();
    }

    // Once the program runs, its files are in the browser's own cache, from
    // which the worker's first filling takes them unless the server has
    // newer ones: registered earlier, it would download the program a second
    // time while the first download is still going. The program runs as well
    // without it, so a browser that has no workers, refuses this one or, as
    // Firefox does with its storage blocked, throws at the very question,
    // only goes to the network for the next start.
    function keepForOffline() {
        const refused = error => console.warn('Pinnuvo will need the network to start again:', error);
        try {
            navigator.serviceWorker?.register('service-worker.js').catch(refused);
        } catch (error) {
            refused(error);
        }
    }

    async function start() {
        if (typeof WebAssembly !== 'object' || typeof qtLoad !== 'function' ||
            typeof window.pinnuvo_entry !== 'function') {
            showNotice('Questo browser non può avviare Pinnuvo: serve un browser aggiornato ' +
                       '(Chrome, Edge, Firefox o Safari recenti).', false);
            return;
        }
        try {
            await qtLoad({
                qt: {
                    containerElements: [screen],
                    entryFunction: window.pinnuvo_entry,
                    onLoaded: () => {
                        notice.hidden = true;
                        screen.hidden = false;
                        keepForOffline();
                    },
                    onExit: end => {
                        if (end.crashed)
                            showNotice('Pinnuvo si è fermato per un errore.', true);
                        else
                            showNotice('Pinnuvo è terminato.', true);
                    },
                },
            });
            mirrorControlsForReaders();
        } catch (error) {
            console.error(error);
            showNotice('Pinnuvo non è riuscito a partire in questo browser.', true);
        }
    }

    window.addEventListener('load', start);
})();

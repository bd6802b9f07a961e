// Quorvand's page: lays out the form from its table (quorvand_table()),
// hands every key on a control to the form's keyboard rules
// (quorvand_react()), runs the commands through the form
// (quorvand_press()), and is the View the form calls back
// (globalThis.quorvandView). It decides nothing the form decides.
"use strict";

(() => {
    // form::Key, form::Reaction::What, Field and Command, by their order.
    const Key = {Tab: 0, Return: 1, KeypadEnter: 2, Space: 3, Escape: 4, Left: 5, Right: 6, Up: 7, Down: 8, Other: 9};
    const Reaction = {Toolkit: 0, Nothing: 1, Window: 2, Press: 3, Focus: 4};
    const RESULT_FIELD = 3;

    const stage = document.getElementById("stage");
    const form = document.getElementById("Form1");
    const errorBox = document.getElementById("errorBox");

    function keyOf(event) {
        switch (event.key) {
        case "Tab": return Key.Tab;
        case "Enter":
            return event.location === KeyboardEvent.DOM_KEY_LOCATION_NUMPAD ? Key.KeypadEnter : Key.Return;
        case " ": return Key.Space;
        case "Escape": return Key.Escape;
        case "ArrowLeft": return Key.Left;
        case "ArrowRight": return Key.Right;
        case "ArrowUp": return Key.Up;
        case "ArrowDown": return Key.Down;
        default: return Key.Other;
        }
    }

    // 0x00BBGGRR, as the table writes a colour.
    function cssColour(bgr) {
        return "rgb(" + (bgr & 0xff) + ", " + ((bgr >> 8) & 0xff) + ", " + ((bgr >> 16) & 0xff) + ")";
    }

    function decimalSeparator() {
        const part = new Intl.NumberFormat().formatToParts(1.5).find((p) => p.type === "decimal");
        return part ? part.value : ".";
    }

    function start(module) {
        const table = JSON.parse(module.UTF8ToString(module._quorvand_table()));
        // form::pixels(): twips to pixels at 96 DPI, rounded.
        const px = (twips) => Math.floor((twips + Math.floor(table.twipsPerPixel / 2)) / table.twipsPerPixel);
        const families = table.fontFamilies.map((f) => "\"" + f + "\"").concat(["sans-serif"]).join(", ");
        const byName = new Map();
        const boxes = [];
        const buttons = [];
        let result = null;

        form.style.width = px(table.clientWidth) + "px";
        form.style.height = px(table.clientHeight) + "px";
        form.style.fontFamily = families;
        form.style.fontSize = table.defaultPointSize + "pt";

        for (const c of table.controls) {
            let element;
            switch (c.kind) {
            case "PushButton":
                element = document.createElement("button");
                element.type = "button";
                element.textContent = c.text;
                element.addEventListener("click", () => module._quorvand_press(c.command));
                buttons[c.command] = element;
                break;
            case "TextBox":
                element = document.createElement("input");
                element.type = "text";
                element.value = c.text;
                element.autocomplete = "off";
                element.spellcheck = false;
                element.setAttribute("autocapitalize", "off");
                boxes[c.field] = element;
                break;
            case "BorderedLabel":
                element = document.createElement("output");
                element.setAttribute("aria-atomic", "true");
                element.textContent = c.text;
                result = element;
                break;
            default:
                element = document.createElement(c.field === null ? "span" : "label");
                element.className = "drawn";
                element.textContent = c.text;
                break;
            }
            element.id = c.name;
            element.style.left = px(c.left) + "px";
            element.style.top = px(c.top) + "px";
            if (c.kind !== "Label") {
                element.style.width = px(c.width) + "px";
                element.style.height = px(c.height) + "px";
            }
            element.style.fontFamily = families;
            element.style.fontSize = (c.pointSize > 0 ? c.pointSize : table.defaultPointSize) + "pt";
            if (c.colour >= 0)
                element.style.color = cssColour(c.colour);
            byName.set(c.name, {control: c, element});
        }

        // Each field's label names it.
        for (const {control: c, element} of byName.values()) {
            if (c.namedBy !== null)
                byName.get(c.namedBy).element.htmlFor = element.id;
        }

        // The page's order is the reading order and so the browser's tab
        // order: the focusable controls in the form's tab cycle, the result
        // field where its tab place falls among them, each field after the
        // label that names it; then the drawing.
        const placed = table.tabCycle.map((name) => byName.get(name).control);
        const resultControl = table.controls.find((c) => c.kind === "BorderedLabel");
        placed.splice(placed.findIndex((c) => c.tabPlace > resultControl.tabPlace), 0, resultControl);
        const added = new Set();
        for (const c of placed) {
            for (const name of c.namedBy !== null ? [c.namedBy, c.name] : [c.name]) {
                form.append(byName.get(name).element);
                added.add(name);
            }
        }
        const svg = document.createElementNS("http://www.w3.org/2000/svg", "svg");
        svg.setAttribute("aria-hidden", "true");
        svg.setAttribute("width", px(table.clientWidth));
        svg.setAttribute("height", px(table.clientHeight));
        for (const [x1, y1, x2, y2] of table.lines) {
            const line = document.createElementNS("http://www.w3.org/2000/svg", "line");
            line.setAttribute("x1", x1 / table.twipsPerPixel);
            line.setAttribute("y1", y1 / table.twipsPerPixel);
            line.setAttribute("x2", x2 / table.twipsPerPixel);
            line.setAttribute("y2", y2 / table.twipsPerPixel);
            svg.append(line);
        }
        svg.style.left = "0";
        svg.style.top = "0";
        form.append(svg);
        for (const [name, {element}] of byName) {
            if (!added.has(name))
                form.append(element);
        }

        // Every key on a box or a button goes by the form's rules.
        for (const name of table.tabCycle) {
            const {control: c, element} = byName.get(name);
            element.addEventListener("keydown", (event) => {
                if (event.isComposing)
                    return;
                const reaction = module._quorvand_react(c.row, keyOf(event), event.shiftKey, event.ctrlKey,
                                                        event.altKey, event.repeat);
                const what = reaction & 0xff;
                if (what === Reaction.Nothing) {
                    event.preventDefault();
                } else if (what === Reaction.Press) {
                    event.preventDefault();
                    element.click();
                } else if (what === Reaction.Focus) {
                    event.preventDefault();
                    byName.get(table.controls[reaction >> 8].name).element.focus();
                }
            });
        }

        const resultLabel = byName.get(resultControl.namedBy).control.text;
        const errorMessage = document.getElementById("errorMessage");
        // Dismissed by OK (a click, Enter or Space) or by Escape: closed,
        // then at once what the form held back, so that the focus lands
        // where the form puts it, not where the dialog would give it back.
        let dialogOpen = false;
        const dismiss = () => {
            if (!dialogOpen)
                return;
            dialogOpen = false;
            if (errorBox.open)
                errorBox.close();
            module._quorvand_dialog_closed();
        };
        document.getElementById("errorOk").addEventListener("click", dismiss);
        errorBox.addEventListener("cancel", (event) => {
            event.preventDefault();
            dismiss();
        });
        // A close event comes as a task of its own: one that comes after the
        // dialog has opened again is not that dialog's.
        errorBox.addEventListener("close", () => {
            if (!errorBox.open)
                dismiss();
        });

        globalThis.quorvandView = {
            text: (field) => boxes[field].value,
            setText: (field, text) => { boxes[field].value = text; },
            // The caption as it shows, and for assistive technology what the
            // form says of it beyond the field's name ("4.999999", "blank"):
            // new nodes each time, so that the same result is spoken again.
            setResult: (caption, announcement) => {
                const shown = document.createElement("span");
                shown.setAttribute("aria-hidden", "true");
                shown.textContent = caption;
                const spoken = document.createElement("span");
                spoken.className = "visually-hidden";
                spoken.textContent = announcement.startsWith(resultLabel + " ")
                    ? announcement.slice(resultLabel.length + 1) : announcement;
                result.replaceChildren(shown, spoken);
            },
            focusBox: (field, selectAll) => {
                const box = boxes[field];
                box.focus();
                if (selectAll)
                    box.select();
                else
                    box.setSelectionRange(box.value.length, box.value.length);
            },
            focusButton: (command) => buttons[command].focus(),
            decimalSeparator,
            reportError: (message) => {
                errorMessage.textContent = message;
                dialogOpen = true;
                errorBox.showModal();
                document.getElementById("errorOk").focus();
            },
            // An installed app's window, or one a script opened, closes; a
            // tab, which a page may not close, says that Quorvand has ended.
            quit: () => {
                const app = ["standalone", "minimal-ui", "fullscreen", "window-controls-overlay"]
                    .some((mode) => matchMedia("(display-mode: " + mode + ")").matches);
                if (app || window.opener)
                    window.close();
                stage.hidden = true;
                const ended = document.getElementById("ended");
                ended.hidden = false;
                document.getElementById("restart").focus();
            },
        };
        result.id = resultControl.name;
        if (result.textContent === "")
            result.replaceChildren();

        // The whole form fits the width, scaled down as one, never wider.
        const width = px(table.clientWidth);
        const height = px(table.clientHeight);
        const fit = () => {
            const scale = Math.min(1, document.documentElement.clientWidth / width);
            form.style.transform = scale < 1 ? "scale(" + scale + ")" : "";
            stage.style.height = Math.ceil(height * scale) + "px";
        };
        addEventListener("resize", fit);
        fit();

        document.getElementById("loading").remove();
        // Ready: the focus in the first box of the tab cycle.
        byName.get(table.tabCycle[0]).element.focus();
        performance.mark("quorvand-ready");
    }

    document.getElementById("restart").addEventListener("click", () => location.reload());
    if ("serviceWorker" in navigator)
        navigator.serviceWorker.register("sw.js").catch(() => {});
    createQuorvand().then(start);
})();

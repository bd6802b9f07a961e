"use strict";
// The bare page's floor: the same 15 controls, no WebAssembly; ready when
// the focus is in the first box, as Quorvand's page is.
document.getElementById("txtSide1").focus();
performance.mark("quorvand-ready");

; The instruction viewer of the sample data folder, for DOS: README.COM FILE
; pages a code page 866 text on the screen. Each screenful of 24 lines waits
; for a key (Esc leaves); the text ends at its end or at the first Ctrl-Z.
; When the output is not the screen (README.COM FILE > OUT) the whole text is
; written without pauses. A tiny .com program: the file name comes from the
; command tail, the text is read and written in chunks through DOS.
;
; Built with NASM: nasm -f bin -o readme.com readme.asm

        org     100h

PAGE_LINES      equ     24
CHUNK           equ     512

start:
        cld
        ; The file name: the command tail without its leading blanks, up to
        ; the first blank or the carriage return that ends it.
        mov     si, 81h
        xor     ch, ch
        mov     cl, [80h]
.skip:  jcxz    .none
        lodsb
        dec     cx
        cmp     al, ' '
        je      .skip
        cmp     al, 9
        je      .skip
        cmp     al, 13
        jne     .found
.none:  jmp     usage
.found: lea     dx, [si - 1]            ; the name's first byte
.name:  jcxz    .ended
        lodsb
        dec     cx
        cmp     al, ' '
        je      .cut
        cmp     al, 9
        je      .cut
        cmp     al, 13
        je      .cut
        jmp     .name
.cut:   dec     si
.ended: mov     byte [si], 0
        mov     [fileName], dx

        ; Pages only when the output is the screen (a character device).
        mov     ax, 4400h
        mov     bx, 1
        int     21h
        jc      .notDevice
        test    dl, 80h
        jz      .notDevice
        mov     byte [paging], 1
.notDevice:

        mov     ax, 3D00h               ; open for reading
        mov     dx, [fileName]
        int     21h
        jc      notFound
        mov     [handle], ax

readChunk:
        mov     ah, 3Fh
        mov     bx, [handle]
        mov     cx, CHUNK
        mov     dx, buffer
        int     21h
        jc      finish
        or      ax, ax
        jz      finish
        mov     [chunkLength], ax
        mov     si, buffer
        mov     [pieceStart], si

.byte:  mov     ax, si
        sub     ax, buffer
        cmp     ax, [chunkLength]
        jae     .chunkDone
        lodsb
        cmp     al, 1Ah                 ; Ctrl-Z: the text's end
        je      .eof
        cmp     al, 10
        jne     .byte
        inc     word [linesShown]
        cmp     byte [paging], 0
        je      .byte
        cmp     word [linesShown], PAGE_LINES
        jb      .byte
        call    writePiece
        mov     dx, morePrompt
        call    waitForKey
        jc      leave                   ; Esc: out at once
        mov     word [linesShown], 0
        mov     [pieceStart], si
        jmp     .byte
.chunkDone:
        call    writePiece
        jmp     readChunk
.eof:   dec     si
        call    writePiece

finish:
        cmp     byte [paging], 0
        je      leave
        mov     dx, endPrompt
        call    waitForKey
leave:  mov     ax, 4C00h
        int     21h

usage:  mov     dx, usageText
        mov     ah, 9
        int     21h
        mov     ax, 4C02h
        int     21h

notFound:
        mov     dx, notFoundText
        mov     ah, 9
        int     21h
        ; The name itself, up to its zero.
        mov     si, [fileName]
.char:  lodsb
        or      al, al
        jz      .done
        mov     dl, al
        mov     ah, 2
        int     21h
        jmp     .char
.done:  mov     dx, lineEnd
        mov     ah, 9
        int     21h
        cmp     byte [paging], 0
        je      .leave
        mov     dx, endPrompt
        call    waitForKey
.leave: mov     ax, 4C01h
        int     21h

; Writes the bytes from pieceStart up to SI to the output.
writePiece:
        mov     dx, [pieceStart]
        mov     cx, si
        sub     cx, dx
        jz      .none
        mov     ah, 40h
        mov     bx, 1
        int     21h
.none:  mov     [pieceStart], si
        ret

; Shows the "$"-ended prompt at DX, waits for a key and wipes the prompt.
; Carry set when the key was Esc.
waitForKey:
        mov     ah, 9
        int     21h
        xor     ah, ah
        int     16h
        push    ax
        mov     dx, wipe
        mov     ah, 9
        int     21h
        pop     ax
        cmp     al, 27
        je      .esc
        clc
        ret
.esc:   stc
        ret

usageText       db      "README.COM FILE", 13, 10, "$"
notFoundText    db      148,160,169,171,32,173,165,32,173,160,169,164,165,173,58,32, "$"   ; "Файл не найден: "
morePrompt      db      45,45,32,132,160,171,165,165,58,32,171,238,161,160,239,32,170,171,160,162,168,232,160,44,32,69,115,99,32,162,235,229,174,164,32,45,45, "$"   ; "-- Далее: любая клавиша, Esc выход --"
endPrompt       db      45,45,32,138,174,173,165,230,32,226,165,170,225,226,160,58,32,171,238,161,160,239,32,170,171,160,162,168,232,160,32,45,45, "$"   ; "-- Конец текста: любая клавиша --"
wipe            db      13, "                                                  ", 13, "$"
lineEnd         db      13, 10, "$"
paging          db      0
fileName        dw      0
handle          dw      0
chunkLength     dw      0
pieceStart      dw      0
linesShown      dw      0
buffer:

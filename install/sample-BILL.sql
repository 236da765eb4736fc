PRAGMA journal_mode=DELETE;

-- The sample shop's building list: apartment houses and office buildings
-- filed under the address composed on the address pickers, with the memo
-- the delivery staff need at the door.

BEGIN;

INSERT INTO BILLMENU (BID, BADD, BMAN, BMEM) VALUES
    (1, '仙台市青葉区一番町3-1-5', 'グランハイツ一番町', 'オートロック 部屋番号で呼出'),
    (2, '仙台市青葉区一番町3-1-2', '一番町スカイマンション', ''),
    (3, '仙台市青葉区一番町3-4-1', 'ライオンズ一番町', '管理人室 9時〜17時'),
    (4, '仙台市青葉区一番町2-7-3', 'アーバン一番町ビル', '5階以上は裏のエレベーター'),
    (5, '仙台市青葉区国分町2-7-3', 'コーポ国分町', '階段のみ'),
    (6, '仙台市青葉区本町1-9-2', 'メゾン本町', '宅配ボックスあり'),
    (7, '仙台市青葉区中央3-6-1', '中央ビジネスビル', '1階受付で呼出'),
    (8, '仙台市青葉区立町14-2', 'パークサイド立町', ''),
    (9, '仙台市青葉区花京院1-3-2', '花京院レジデンス', '駐車場は裏手'),
    (10, '仙台市宮城野区榴岡2-4-1', '榴岡タワー', 'オートロック');

COMMIT;
